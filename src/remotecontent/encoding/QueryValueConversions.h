#pragma once

// The conversions every step of the request encoder applies to a query value: decimal numbers by the standard
// library's stoll and stoi rules, texts as UTF-8. A value that does not convert throws, so that the caller's
// guard can drop that one key.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

// Leading white space, one optional sign, the decimal digits up to the first other character (the rest is
// ignored). std::invalid_argument ("invalid stoll argument") without a digit, std::out_of_range ("stoll argument
// out of range") beyond 64 bits.
int64_t QueryValueToInt64(LPCWSTR value);
// The same within 32 bits, with the messages of stoi.
int32_t QueryValueToInt32(LPCWSTR value);
// The UTF-8 of the text up to its first NUL; a lone surrogate becomes EF BF BD. `current`, the field's present
// value, plays no part. Never fails on content.
std::string QueryValueToUtf8(const std::string& current, LPCWSTR value);

// One piece of a list value, converted for a repeated field of texts or of 32-bit numbers.
std::string RepeatedElementToUtf8(LPCWSTR piece);
int32_t RepeatedElementToInt32(LPCWSTR piece);
