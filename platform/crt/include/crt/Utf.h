#pragma once

// Conversions between UTF-8, UTF-16 and UTF-32. Surrogates are paired; a lone surrogate, an invalid
// or overlong UTF-8 sequence and a code point beyond U+10FFFF each become U+FFFD.

#include <string>
#include <string_view>

namespace crt {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::u32string Utf16ToUtf32(std::u16string_view text);
std::u16string Utf32ToUtf16(std::u32string_view text);
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);

// Length of a zero-terminated wide string, as wcslen is at home.
size_t WideLength(const char16_t* text);

}  // namespace crt
