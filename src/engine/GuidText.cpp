/*
 * Converts GUIDs to and from braced text and makes random ones. Parsing first brings the input to
 * the braced form, checks it against a layout string and only then reads digits at fixed offsets,
 * so the reading step needs no error handling of its own. The fallback function joins parsing and
 * random creation.
 */
#include "engine/GuidText.h"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "crt/Format.h"
#include "crt/HexDigit.h"
#include "crt/Utf.h"

namespace {

constexpr const char* kGuidFormat = "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}";
// Where the text form holds digits ('x') and which literal it holds elsewhere.
constexpr std::u16string_view kGuidLayout = u"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
// Offsets into the braced text, two digits per byte. The step from 22 to 25 skips the hyphen at
// 24.
constexpr size_t kData4Offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};

bool MatchesLayout(std::u16string_view text) {
  if (text.size() != kGuidLayout.size()) {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    // An 'x' in the layout accepts a hex digit of either case; other positions must match exactly.
    if (kGuidLayout[i] == u'x' ? crt::HexDigitValue(text[i]) < 0 : text[i] != kGuidLayout[i]) {
      return false;
    }
  }
  return true;
}

// Needs text that passed MatchesLayout, since a negative digit value would spoil the result. Each
// digit shifts the value by four bits, so "1a2b" gives 0x1A2B; more than eight digits would push
// the first ones out.
uint32_t HexField(std::u16string_view text, size_t offset, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    value = (value << 4) | static_cast<uint32_t>(crt::HexDigitValue(text[offset + i]));
  }
  return value;
}

GUID NewRandomGuid() {
  std::random_device source;
  GUID guid;
  guid.Data1 = source();
  const uint32_t middle = source();
  guid.Data2 = static_cast<WORD>(middle >> 16);
  // Keeps 12 random bits and fixes the top four: 0xABCD becomes 0x4BCD.
  guid.Data3 = static_cast<WORD>((middle & 0x0FFF) | 0x4000);  // version 4: random
  for (size_t half = 0; half < 2; ++half) {
    const uint32_t bits = source();
    for (size_t i = 0; i < 4; ++i) {
      guid.Data4[half * 4 + i] = static_cast<BYTE>(bits >> (8 * i));
    }
  }
  // Fixes the top two bits to binary 10, so 0xFF becomes 0xBF.
  guid.Data4[0] = static_cast<BYTE>((guid.Data4[0] & 0x3F) | 0x80);  // the standard variant
  return guid;
}

}  // namespace

NTSTATUS FormatGuidString(const GUID& guid, WCHAR* buffer) {
  if (buffer == nullptr) {
    return STATUS_INVALID_PARAMETER;
  }
  const std::string text =
      crt::FormatA(kGuidFormat, guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                   guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  // Leaves room for the terminator within the 39 characters the caller provides.
  const size_t length = std::min(text.size(), engine::kGuidTextLength - 1);
  for (size_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<unsigned char>(text[i]);
  }
  buffer[length] = 0;
  return STATUS_SUCCESS;
}

NTSTATUS GuidToString(const GUID& guid, WCHAR* buffer) { return FormatGuidString(guid, buffer); }

NTSTATUS GuidFromString(const WCHAR* text, GUID* guid) {
  if (guid == nullptr) {
    return STATUS_INVALID_PARAMETER;
  }
  const std::u16string_view given(text == nullptr ? u"" : text, crt::WideLength(text));
  std::u16string braced(given);
  // Only a missing opening brace adds the pair: 36 bare characters become the 38 of the layout. A
  // text with just a closing brace ends up with two and fails the length check.
  if (given.size() > 1 && given.front() != u'{') {
    braced.insert(braced.begin(), u'{');
    braced.push_back(u'}');
  }
  if (!MatchesLayout(braced)) {
    return STATUS_INVALID_PARAMETER;
  }
  guid->Data1 = HexField(braced, 1, 8);
  guid->Data2 = static_cast<WORD>(HexField(braced, 10, 4));
  guid->Data3 = static_cast<WORD>(HexField(braced, 15, 4));
  for (size_t i = 0; i < 8; ++i) {
    guid->Data4[i] = static_cast<BYTE>(HexField(braced, kData4Offsets[i], 2));
  }
  return STATUS_SUCCESS;
}

GUID& GuidFromStringOrNew(GUID& guid, const WCHAR* const* text) {
  const bool hasText = text != nullptr && *text != nullptr && **text != 0;
  // A text that does not parse also gets a fresh GUID, so no two callers end up sharing a stale one.
  if (!hasText || GuidFromString(*text, &guid) != STATUS_SUCCESS) {
    guid = NewRandomGuid();
  }
  return guid;
}
