#pragma once

// An integer in the user's number format: no decimals, the locale's separators, leading-zero setting and
// negative order, and its grouping ("3;0" groups by three, "3;2;0" by three then two).

#include <cstdint>
#include <string>

// False, the text untouched, when the number cannot be formatted.
bool FormatLocaleNumber(int32_t value, std::u16string& text);
