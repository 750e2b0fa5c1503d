/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time, through a
 * 24-bit group filled from its high end.
 */
#include "Base64.h"

#include <algorithm>
#include <cstdint>

namespace webview::chromium {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char character) {
  if (character >= 'A' && character <= 'Z') {
    return character - 'A';
  }
  if (character >= 'a' && character <= 'z') {
    return character - 'a' + 26;
  }
  if (character >= '0' && character <= '9') {
    return character - '0' + 52;
  }
  if (character == '+') {
    return 62;
  }
  return character == '/' ? 63 : -1;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    for (size_t i = 0; i < 3; ++i) {
      // The cast keeps bytes from 0x80 up from spreading a sign bit over the group.
      group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0U);
    }
    for (size_t i = 0; i < 4; ++i) {
      // A group of count bytes gives count + 1 characters and "=" for the rest: "M" (0x4D) becomes
      // "TQ==".
      text += i <= count ? kAlphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    // Padding is recognised only in the last group; an "=" anywhere else reaches ValueOf, gives -1
    // and refuses the text. Empty text has no groups and gives empty bytes.
    const size_t padding = last ? (text[at + 3] == '=') + (text[at + 2] == '=') : 0;
    uint32_t group = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int value = i < 4 - padding ? ValueOf(text[at + i]) : 0;
      if (value < 0) {
        return std::nullopt;
      }
      group = (group << 6) | static_cast<uint32_t>(value);
    }
    for (size_t i = 0; i < 3 - padding; ++i) {
      bytes += static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace webview::chromium
