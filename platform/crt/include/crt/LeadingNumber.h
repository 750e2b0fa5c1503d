#pragma once

// The number a text begins with, as the home C library's atoi family reads it: white space of the C locale
// (blank, \t, \n, \v, \f, \r), one optional sign, then decimal digits up to the first other character; 0 when no
// digit follows. A number past the range of the answer is held at the limit on its side (INT_MAX, INT_MIN, ...),
// as the home library answers (it also sets errno to ERANGE, which nothing here reads). Texts that must be a number
// and nothing else, or that are hexadecimal, are not read this way.

#include <cstdint>
#include <string_view>

#include "crt/WinTypes.h"

namespace crt {

int32_t LeadingInt32(std::u16string_view text);
// Narrow text, as atoi reads it.
int32_t LeadingInt32(std::string_view text);
int64_t LeadingInt64(std::u16string_view text);

}  // namespace crt

// The home names, for the null-terminated texts they take there; a null text reads as 0.
int _wtoi(const char16_t* text);
LONG _wtol(const char16_t* text);
int64_t _wtoi64(const char16_t* text);
