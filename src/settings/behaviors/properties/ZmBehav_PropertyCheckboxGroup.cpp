/*
 * Translates between the check boxes inside an element and one text, in the format that "val_type"
 * picks. Reading gathers the checked boxes; writing goes through the boxes and also unchecks those
 * the text does not name. Boxes without a "value" attribute take no part in either direction. With
 * any other "val_type" both the text and the boxes stay as they are, and the answer is still kOk.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyCheckboxGroup.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "settings/behaviors/properties/PropertyElements.h"

namespace {

using htmlayout::dom::element;

constexpr const char16_t* kCheckedBoxes = u"*[type=\"checkbox\"]:checked";
constexpr const char16_t* kBoxes = u"*[type=\"checkbox\"]";

std::u16string ValueType(const element& group) { return settings::AttributeOr(group, "val_type", u""); }

// The mask keeps the shift within 0 to 31, where it is defined: "3" gives 8, and "33" gives 2, the
// same bit as "1".
uint32_t Bit(const char16_t* value) { return 1u << (static_cast<uint32_t>(_wtoi(value)) & 31u); }

std::vector<std::u16string> Pieces(std::u16string_view text) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(u';', start), text.size());
    if (end > start) {
      pieces.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return pieces;
}

std::u16string ReadStrings(const element& group) {
  std::u16string text;
  for (const element& box : group.find_all(kCheckedBoxes)) {
    const char16_t* value = box.get_attribute("value");
    if (value == nullptr) {
      continue;
    }
    if (!text.empty()) {
      text += u';';
    }
    text += value;
  }
  return text;
}

void WriteStrings(const element& group, std::u16string_view text) {
  const std::vector<std::u16string> pieces = Pieces(text);
  for (const element& box : group.find_all(kBoxes)) {
    const char16_t* value = box.get_attribute("value");
    if (value != nullptr) {
      // The whole value must match, case included. An empty text has no pieces and so unchecks the
      // boxes.
      settings::SetChecked(box, std::find(pieces.begin(), pieces.end(), value) != pieces.end());
    }
  }
}

std::u16string ReadBits(const element& group) {
  if (group.get_attribute("all") != nullptr) {
    // -1 has all 32 bits set, whatever boxes are checked.
    return u"-1";
  }
  const std::vector<element> checked = group.find_all(kCheckedBoxes);
  // No checked box gives the empty text, not "0".
  if (checked.empty()) {
    return {};
  }
  uint32_t bits = 0;
  for (const element& box : checked) {
    const char16_t* value = box.get_attribute("value");
    if (value != nullptr) {
      bits |= Bit(value);
    }
  }
  // Written as a signed number, so bit 31 alone reads "-2147483648"; WriteBits casts back to the
  // same bits. Boxes "0" and "3" give 1 | 8, thus "9".
  return crt::Utf8ToUtf16(std::to_string(static_cast<int32_t>(bits)));
}

void WriteBits(const element& group, std::u16string_view text) {
  // An empty text carries no number and leaves the boxes alone, whereas "0" unchecks them.
  if (text.empty()) {
    return;
  }
  const uint32_t bits = static_cast<uint32_t>(crt::LeadingInt32(text));
  for (const element& box : group.find_all(kBoxes)) {
    const char16_t* value = box.get_attribute("value");
    if (value != nullptr) {
      settings::SetChecked(box, (bits & Bit(value)) != 0);
    }
  }
}

}  // namespace

uint32_t ZmBehav_PropertyCheckboxGroup::getValue(HELEMENT element, std::u16string& text) {
  const htmlayout::dom::element group(element);
  const std::u16string type = ValueType(group);
  if (type == u"string") {
    text = ReadStrings(group);
  } else if (type == u"bits_field") {
    text = ReadBits(group);
  }
  return kOk;
}

uint32_t ZmBehav_PropertyCheckboxGroup::setValue(HELEMENT element, const std::u16string& text) {
  const htmlayout::dom::element group(element);
  const std::u16string type = ValueType(group);
  if (type == u"string") {
    WriteStrings(group, text);
  } else if (type == u"bits_field") {
    WriteBits(group, text);
  }
  return kOk;
}
