#pragma once

// The encoded form of a remote-content request: the query of the plain address becomes one ClientParameters
// message, sent as the Base64 text of its bytes.

#include <string>

#include "remotecontent/encoding/ClientParametersFill.h"

// The text after the first "?" of `url` (all of it without one), cut at every "&" and each piece at its first
// "=" into a key and a value; a piece without "=" is dropped and a repeated key keeps its last value. Nothing
// is decoded, trimmed or case-folded. `output` then holds the Base64 text of the message filled from the
// pairs.
void encodeIpmQuery(const std::u16string& url, std::u16string& output);

// The Base64 text made fit for the query: "+", "/" and "=" become "%2B", "%2F" and "%3D".
std::u16string EscapeIpmData(std::u16string text);
