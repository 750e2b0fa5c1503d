/*
 * Builds the encoded text in one pass over the UTF-16 units: each is copied, escaped as a single
 * byte, or converted to UTF-8 and escaped byte by byte.
 */
#include "tools/UrlEncode.h"

#include <string_view>

#include "crt/Utf.h"

namespace {

constexpr std::u16string_view kReserved = u"$&+,./:;=?@-_!*()'";
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr char16_t kLastAscii = 0x7E;

bool IsLetterOrDigit(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// High half first, in capitals: 0x2F becomes "%2F".
void AppendEscape(std::u16string& encoded, unsigned char byte) {
  encoded += u'%';
  encoded += kHexDigits[byte >> 4];
  encoded += kHexDigits[byte & 0x0F];
}

}  // namespace

std::u16string UrlEncode(std::u16string text, bool encodeReserved) {
  std::u16string encoded;
  encoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A space is not among the reserved characters, so it becomes "%20" in both modes.
    if (IsLetterOrDigit(c) || (!encodeReserved && kReserved.find(c) != std::u16string_view::npos)) {
      encoded += c;
    } else if (c <= kLastAscii || c == 0x7F) {
      AppendEscape(encoded, static_cast<unsigned char>(c));
    } else {
      // A surrogate pair is one character of four UTF-8 bytes.
      const size_t length = (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
      // For example, U+00E9 is C3 A9 in UTF-8 and gives "%C3%A9".
      for (const char byte : crt::Utf16ToUtf8(std::u16string_view(text).substr(i, length))) {
        AppendEscape(encoded, static_cast<unsigned char>(byte));
      }
      // Steps over the second unit of a pair, already encoded here.
      i += length - 1;
    }
  }
  return encoded;
}
