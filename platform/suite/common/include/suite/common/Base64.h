#pragma once

// kdwCmnBS's Base64 (standard alphabet, "=" padding, no line breaks): n bytes give 4 * ceil(n / 3) characters.

#include <string>

#include "crt/WinTypes.h"

std::string base64Encode(const unsigned char* first, const unsigned char* last);
// Writes the text and its terminator into `output` of `capacity` characters: ERROR_SUCCESS, or
// ERROR_INSUFFICIENT_BUFFER (the output is then empty when it has room for the terminator).
DWORD base64Encode(const BYTE* data, DWORD size, char* output, DWORD capacity);
