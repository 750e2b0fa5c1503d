/*
 * Converts INI documents between raw bytes and UTF-16 text. Decoding picks the encoding from the
 * leading mark, cuts the mark off and returns the text together with the encoding, so a caller can
 * pass the same value back when it writes the document again. Encoding puts a mark in front for
 * UTF-8 as well, so a document that was read without one grows by three bytes. The functions share
 * no state.
 */
#include "engine/IniText.h"

#include "crt/Utf.h"
#include "utilities/TextHelpers.h"

namespace engine {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";

// A last odd byte is no unit and is dropped.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t pos = 0; pos + 1 < bytes.size(); pos += 2) {
    // Plain char may be signed: without this cast a byte of 0x80 or more would be sign-extended
    // and fill the upper half of the unit with ones.
    const auto first = static_cast<unsigned char>(bytes[pos]);
    const auto second = static_cast<unsigned char>(bytes[pos + 1]);
    text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return text;
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // U+0416 splits into high 04 and low 16, written as 16 04 in little-endian and 04 16 in
    // big-endian order.
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// The same conversion as FromUtf8, without its int length, which a file over 2 GiB would overflow.
std::u16string FromUtf8Bytes(std::string_view bytes) { return crt::Utf8ToUtf16(bytes); }

}  // namespace

DecodedIniText DecodeIniBytes(std::string_view bytes) {
  if (bytes.starts_with(kLittleEndianMark)) {
    return {Utf16Units(bytes.substr(kLittleEndianMark.size()), false), IniEncoding::kUtf16LittleEndian};
  }
  if (bytes.starts_with(kBigEndianMark)) {
    return {Utf16Units(bytes.substr(kBigEndianMark.size()), true), IniEncoding::kUtf16BigEndian};
  }
  if (bytes.starts_with(kUtf8Mark)) {
    return {FromUtf8Bytes(bytes.substr(kUtf8Mark.size())), IniEncoding::kUtf8};
  }
  return {FromUtf8Bytes(bytes), IniEncoding::kUtf8};
}

std::string EncodeIniText(std::u16string_view text, IniEncoding encoding) {
  switch (encoding) {
    case IniEncoding::kUtf8:
      return std::string(kUtf8Mark) + ToUtf8(text);
    case IniEncoding::kUtf16BigEndian:
      return std::string(kBigEndianMark) + Utf16Bytes(text, true);
    case IniEncoding::kUtf16LittleEndian:
      return std::string(kLittleEndianMark) + Utf16Bytes(text, false);
  }
  // A number outside the enumeration ends here and gives no bytes, not even a mark.
  return {};
}

// The enumeration has a fixed int base, so a cast from a stored number such as 7 is a legal value;
// this tells such values apart before they reach EncodeIniText.
bool IsKnownIniEncoding(IniEncoding encoding) {
  return encoding == IniEncoding::kUtf8 || encoding == IniEncoding::kUtf16BigEndian ||
         encoding == IniEncoding::kUtf16LittleEndian;
}

}  // namespace engine
