#pragma once

// Wide (UTF-16) text to narrow text in a code page, printf-style formatting into wide strings, and the
// hexadecimal and decimal texts the program builds by hand.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "crt/Format.h"
#include "crt/WinTypes.h"

// `length` counts characters, -1 for the whole zero-terminated text. A null text with a length other than 0
// throws kdw::exceptions::fatal with ERROR_INVALID_PARAMETER; a conversion that fails gives an empty result.
// Code pages below 50001 convert without best-fit characters.
void to_narrow(std::string& out, const char16_t* text, int length, UINT codePage);
std::string ToUtf8(const char16_t* text);
// The whole string, embedded zeros included.
std::string ToNarrowCodePage(const std::u16string& text, UINT codePage);

// The output holds exactly the formatted characters; an empty result for an empty or null format.
void VFormatWString(std::u16string& out, const char16_t* format, std::span<const crt::FormatArg> args);
template <typename... Args>
std::u16string FormatWString(const char16_t* format, const Args&... args) {
  const crt::FormatArg list[] = {crt::FormatArg(args)..., crt::FormatArg(0)};
  std::u16string out;
  VFormatWString(out, format, std::span<const crt::FormatArg>(list, sizeof...(Args)));
  return out;
}

// Formats into a caller's buffer of `count` characters, cutting the text to fit with its terminator: the
// characters written, or -1 when the text was cut. Nothing is written into a buffer of no characters.
int VFormatIntoBuffer(char16_t* buffer, size_t count, const char16_t* format, std::span<const crt::FormatArg> args);
template <typename... Args>
int FormatIntoBuffer(char16_t* buffer, size_t count, const char16_t* format, const Args&... args) {
  const crt::FormatArg list[] = {crt::FormatArg(args)..., crt::FormatArg(0)};
  return VFormatIntoBuffer(buffer, count, format, std::span<const crt::FormatArg>(list, sizeof...(Args)));
}

std::u16string IntToWString(int32_t value);
// Two digits a byte, high half first, in lower or upper case.
void BytesToHex(std::u16string& out, const BYTE* bytes, size_t count, bool lowerCase);
