/*
 * Links a popup list to its combo box through the handle written in the popup's "p" attribute.
 * Both events check the popup's class, look the combo box up again in the document and change
 * nothing when it is gone. A choice has to come before the release, which cuts the link.
 */
#include "htmlui/windows/ComboPopupEvents.h"

#include <cstdint>
#include <string>

#include "crt/Utf.h"

namespace htmlui {
namespace {

using htmlayout::dom::element;

constexpr const char* kComboPopup = ".zm_combobox_popup";

bool IsComboPopup(const element& popup) { return popup.is_valid() && popup.test(kComboPopup); }

}  // namespace

element FindComboOfPopup(const element& popup) {
  const char16_t* owner = popup.get_attribute("p");
  if (owner == nullptr) {
    return element();
  }
  const std::u16string wanted(owner);
  for (element combo : popup.root().find_all(".zm_combobox")) {
    const HELEMENT handle = combo;
    // The handle is compared as decimal text, so the attribute is never turned back into a
    // pointer.
    if (crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(handle))) == wanted) {
      return combo;
    }
  }
  return element();
}

bool ReleaseComboPopup(HELEMENT target) {
  element popup(target);
  if (!IsComboPopup(popup)) {
    return false;
  }
  element combo = FindComboOfPopup(popup);
  if (!combo.is_valid()) {
    return false;
  }
  // No valid handle reads "0", so later lookups find no combo box and a second release answers
  // false.
  popup.set_attribute("p", u"0");
  combo.remove_attribute("has_popup");
  return true;
}

bool ChooseComboEntry(HELEMENT target) {
  const element entry(target);
  const element popup = entry.is_valid() ? entry.parent() : element();
  if (!IsComboPopup(popup)) {
    return false;
  }
  element combo = FindComboOfPopup(popup);
  if (!combo.is_valid()) {
    return false;
  }
  // An entry without "val" stands for its own visible text.
  const char16_t* value = entry.get_attribute("val");
  const std::u16string choice = value != nullptr ? std::u16string(value) : entry.text();
  combo.set_value(json::value(std::u16string_view(choice)));
  // Sent after the value is set, so handlers of the event read the new choice.
  combo.send_event(SELECT_SELECTION_CHANGED);
  return true;
}

}  // namespace htmlui
