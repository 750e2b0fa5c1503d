/*
 * Lets callers read and write page controls as booleans and integers. Numbers travel as text in
 * both directions, and a radio group falls back to that same number path when it holds no radios.
 * The check-box functions accept an element that was not found; the number functions do not test
 * for it, so AllFound belongs before them.
 */
#include "settings/adapters/sandbox/SandboxWidgets.h"

#include <algorithm>
#include <string>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/adapters/AdapterValues.h"

namespace sandbox {

element ChildById(const element& bound, std::u16string_view id) { return FindDescendantById(bound, id); }

bool AllFound(const std::vector<element>& controls) {
  return std::all_of(controls.begin(), controls.end(), [](const element& control) { return control.is_valid(); });
}

bool IsChecked(const element& control) { return control.is_valid() && control.get_state(STATE_CHECKED); }

void SetChecked(element control, bool checked) {
  if (control.is_valid()) {
    const UINT bit = STATE_CHECKED;
    // set_state takes the bits to set, then the bits to clear, so only the checked bit changes.
    control.set_state(checked ? bit : 0, checked ? 0 : bit);
  }
}

int32_t IntegerOf(const element& control) { return crt::LeadingInt32(settings::ValueAsText(control.get_value())); }

void SetInteger(element control, int32_t value) {
  control.set_value(json::value(std::u16string_view(crt::FormatW(u"%d", value))));
}

int32_t RadioGroupValue(const element& group) {
  const std::vector<element> radios = group.find_all(u"[type='radio']");
  if (radios.empty()) {
    return IntegerOf(group);
  }
  const auto checked =
      std::find_if(radios.begin(), radios.end(), [](const element& radio) { return IsChecked(radio); });
  const char16_t* value = checked != radios.end() ? checked->get_attribute("val") : nullptr;
  return _wtoi(value);
}

void SetRadioGroupValue(const element& group, int32_t value) {
  const std::vector<element> radios = group.find_all(u"[type='radio']");
  if (radios.empty()) {
    SetInteger(group, value);
  }
  for (const element& radio : radios) {
    const char16_t* own = radio.get_attribute("val");
    // Every radio is written, not just the match, so an earlier choice is cleared. A radio without
    // "val" never matches, not even for 0.
    SetChecked(radio, own != nullptr && crt::LeadingInt32(own) == value);
  }
}

}  // namespace sandbox
