/*
 * Percent-encodes text in one pass, byte by byte, so a multi-byte UTF-8 character yields one
 * escape per byte.
 */
#include "engine/UrlEncode.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string UrlEncodeA(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char byte : text) {
    // Where char is signed, c >> 4 on a byte such as 0xE9 would give a negative index.
    const auto c = static_cast<unsigned char>(byte);
    if (IsUnreserved(c)) {
      encoded += byte;
    } else {
      encoded += '%';
      encoded += kHexDigits[c >> 4];
      encoded += kHexDigits[c & 0x0F];
    }
  }
  return encoded;
}
