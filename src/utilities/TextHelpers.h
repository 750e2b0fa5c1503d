#pragma once

// The text conversion and comparison helpers that other subsystems borrow from the tools.

#include <cstddef>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

// The UTF-8 form of the text; a lone surrogate becomes U+FFFD, as the system conversion makes it.
std::string ToUtf8(std::u16string_view text);

// The wide form of `length` UTF-8 bytes, or of the bytes up to the terminating zero when length is -1.
std::u16string FromUtf8(const char* bytes, int length);

// -1, 0 or 1: the first `count` units of both texts, with only A to Z folded to a to z; every other
// unit compares by its 16-bit code. Both texts must hold `count` units; a zero is compared like any unit.
int CompareNoCaseAsciiN(const WCHAR* first, const WCHAR* second, size_t count);
