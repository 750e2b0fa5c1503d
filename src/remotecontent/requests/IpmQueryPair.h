#pragma once

// One "key=value&" pair of a plain request address. In the plain form the service reads the value
// percent-encoded in the thread's ANSI code page. In the encoded form values stay as they are, so a value may
// not carry a pair of its own into the message: it goes up to its first "&".

#include <string>
#include <string_view>

// A value that comes out empty writes no pair at all.
void AppendIpmPair(std::u16string& url, std::u16string_view key, std::u16string_view value, bool encodedForm);
