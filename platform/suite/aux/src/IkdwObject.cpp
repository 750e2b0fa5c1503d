/*
 * Keeps named text values in a vector, in the order they were first set, and finds them by a
 * linear, case-sensitive search. SetValue checks name and text with kdwIsStorableText before it
 * touches the vector, so a refused call changes nothing. GetValue and EnumElements hand text out
 * through CopyCut. A null name counts as the empty name throughout.
 */
#include "suite/aux/IkdwObject.h"

#include <algorithm>

#include "crt/ErrorCodes.h"

namespace {

void CopyCut(std::u16string_view text, LPWSTR buffer, DWORD length) {
  if (buffer == nullptr || length == 0) {
    return;
  }
  // One unit is reserved for the terminator; the early return for length 0 keeps this subtraction
  // from wrapping round.
  const size_t kept = std::min<size_t>(text.size(), length - 1);
  std::copy_n(text.begin(), kept, buffer);
  buffer[kept] = u'\0';
}

bool IsStorableCharacter(char32_t c) {
  if (c == u'\t' || c == u'\n' || c == u'\r') {
    return true;
  }
  return c >= 0x20 && c != 0xFFFE && c != 0xFFFF && (c < 0xD800 || c > 0xDFFF);
}

// For a valid pair, `index` moves on to the low half, so the caller's loop steps past both units.
bool IsLoneSurrogateAt(std::u16string_view text, size_t& index) {
  const char16_t unit = text[index];
  if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
      text[index + 1] <= 0xDFFF) {
    ++index;
    return false;
  }
  return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace

bool kdwIsStorableText(std::u16string_view text) {
  for (size_t index = 0; index < text.size(); ++index) {
    if (IsLoneSurrogateAt(text, index)) {
      return false;
    }
    const char16_t unit = text[index];
    // Surrogates left at this point belong to a valid pair, and IsStorableCharacter would refuse
    // them one by one.
    if ((unit < 0xD800 || unit > 0xDFFF) && !IsStorableCharacter(unit)) {
      return false;
    }
  }
  return true;
}

IkdwObject::IkdwObject(bool) {}

IkdwObject::~IkdwObject() = default;

bool IkdwObject::GetValue(LPCWSTR name, LPWSTR buffer, DWORD length, LPCWSTR defaultValue) const {
  const std::u16string_view key = name != nullptr ? name : u"";
  auto found = std::find_if(values_.begin(), values_.end(), [&](const auto& value) { return value.first == key; });
  if (found == values_.end()) {
    CopyCut(defaultValue != nullptr ? defaultValue : u"", buffer, length);
    return false;
  }
  CopyCut(found->second, buffer, length);
  return true;
}

DWORD IkdwObject::SetValue(LPCWSTR name, LPCWSTR value) {
  const std::u16string key = name != nullptr ? name : u"";
  const std::u16string text = value != nullptr ? value : u"";
  if (!kdwIsStorableText(key) || !kdwIsStorableText(text)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto found = std::find_if(values_.begin(), values_.end(), [&](const auto& held) { return held.first == key; });
  if (found == values_.end()) {
    values_.emplace_back(key, text);
  } else {
    found->second = text;
  }
  return ERROR_SUCCESS;
}

void IkdwObject::DeleteValue(LPCWSTR name) {
  const std::u16string_view key = name != nullptr ? name : u"";
  std::erase_if(values_, [&](const auto& value) { return value.first == key; });
}

// The position is the index of the next value cast to a pointer, so null means index 0. With two
// values it goes 0, 1, 2, and at 2 the call returns false and writes nothing.
bool IkdwObject::EnumElements(kdwPosition& position, LPWSTR buffer, DWORD length, kdwElementType& kind) const {
  const auto next = reinterpret_cast<uintptr_t>(position);
  if (next >= values_.size()) {
    return false;
  }
  CopyCut(values_[next].first, buffer, length);
  kind = kdwElementValue;
  position = reinterpret_cast<kdwPosition>(next + 1);
  return true;
}
