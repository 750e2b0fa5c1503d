/*
 * Adds drives to a dialog's list and reads the chosen one back, with missing elements and
 * attributes giving empty text.
 */
#include "tools/skipfast/SkipfastDriveList.h"

#include <charconv>
#include <cstdint>

#include "crt/Utf.h"

using htmlayout::dom::element;

element AppendDriveOption(const element& list, const std::u16string& name) {
  const element popup = list.find_first("popup");
  element container = popup.is_valid() ? popup : list;
  element option = element::create("option", name.c_str());
  container.append(option);
  option.set_attribute("value", name.c_str());
  return option;
}

std::u16string ChosenDriveAttribute(const element& list, const char* name) {
  const element chosen = list.is_valid() ? list.find_first("option:current") : element();
  const char16_t* value = chosen.is_valid() ? chosen.get_attribute(name) : nullptr;
  // A string must not be built from a null pointer, so a missing attribute is turned into an empty
  // one first.
  return value == nullptr ? std::u16string() : std::u16string(value);
}

int32_t DriveNumber(const std::u16string& text) {
  const std::string digits = crt::Utf16ToUtf8(text);
  int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Parsing must use up the whole text: "12" gives 12, but "12a" and a number too large for 32
  // bits give 0.
  return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}
