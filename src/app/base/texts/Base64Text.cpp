/*
 * Decodes text in groups of four characters, packing each group into 24 bits and cutting up to
 * three bytes from it. The padding is measured once, on the last group, and then decides both
 * which positions count as zero bits and how many bytes that group yields. A single bad character
 * discards the bytes gathered so far.
 */
#include "app/base/texts/Base64Text.h"

#include <optional>

namespace {

constexpr size_t kGroupLength = 4;
constexpr int kBitsPerCharacter = 6;
constexpr uint32_t kByteMask = 0xFF;

std::optional<uint32_t> SixBits(char16_t character) {
  if (character >= u'A' && character <= u'Z') {
    return character - u'A';
  }
  if (character >= u'a' && character <= u'z') {
    return character - u'a' + 26;
  }
  if (character >= u'0' && character <= u'9') {
    return character - u'0' + 52;
  }
  if (character == u'+') {
    return 62;
  }
  if (character == u'/') {
    return 63;
  }
  return std::nullopt;
}

// The padding the last group may carry: "xx==" or "xxx=".
size_t PaddingOf(std::u16string_view last) {
  // Needs exactly four characters. "xx=x" counts as unpadded, so its "=" reaches SixBits and is
  // refused.
  if (last[3] != u'=') {
    return 0;
  }
  return last[2] == u'=' ? 2 : 1;
}

}  // namespace

std::vector<uint8_t> Base64DecodeWString(std::u16string_view text) {
  if (text.empty() || text.size() % kGroupLength != 0) {
    return {};
  }
  const size_t padding = PaddingOf(text.substr(text.size() - kGroupLength));
  const size_t characters = text.size() - padding;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / kGroupLength * 3);
  for (size_t start = 0; start < text.size(); start += kGroupLength) {
    uint32_t group = 0;
    for (size_t index = start; index < start + kGroupLength; ++index) {
      std::optional<uint32_t> value = index < characters ? SixBits(text[index]) : 0u;
      if (!value) {
        return {};
      }
      group = (group << kBitsPerCharacter) | *value;
    }
    // "TWE=" has padding 1 and packs to 0x4D6100, so only 0x4D and 0x61 are kept.
    const size_t produced = start + kGroupLength < text.size() ? 3 : 3 - padding;
    for (size_t byte = 0; byte < produced; ++byte) {
      bytes.push_back(static_cast<uint8_t>((group >> (16 - 8 * byte)) & kByteMask));
    }
  }
  return bytes;
}
