/*
 * Wraps the state, value and attribute calls on a DOM element so that property controls can pass
 * on a lookup's result without testing it first. Setters return at once on an invalid element;
 * readers answer false, the empty text or the fallback. Nothing is kept here between calls.
 */
#include "settings/behaviors/properties/PropertyElements.h"

#include <algorithm>

#include "hlengine/Value.h"
#include "htmlui/elements/ValueText.h"

namespace settings {

void SetChecked(htmlayout::dom::element box, bool checked) {
  if (!box.is_valid()) {
    return;
  }
  if (checked) {
    box.set_state(STATE_CHECKED, 0, true);
  } else {
    box.set_state(0, STATE_CHECKED, true);
  }
}

bool IsChecked(const htmlayout::dom::element& box) { return box.is_valid() && box.get_state(STATE_CHECKED); }

void CheckRadio(htmlayout::dom::element radio) {
  if (!radio.is_valid()) {
    return;
  }
  const bool wasVisited = radio.get_state(STATE_VISITED);
  radio.set_state(STATE_VISITED, 0, false);
  radio.set_value(json::value(true));
  if (!wasVisited) {
    radio.set_state(0, STATE_VISITED, false);
  }
}

std::u16string ControlText(const htmlayout::dom::element& control) {
  if (!control.is_valid()) {
    return {};
  }
  return htmlui::ValueText(control.get_value().raw());
}

void SetControlText(htmlayout::dom::element control, std::u16string_view text) {
  if (control.is_valid()) {
    control.set_value(json::value(text));
  }
}

// Zeroes the characters but keeps the length, so the text is a run of NULs afterwards, not empty.
void WipeText(std::u16string& text) { std::fill(text.begin(), text.end(), u'\0'); }

std::u16string AttributeOr(const htmlayout::dom::element& element, const char* name, std::u16string_view fallback) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  // An attribute that is present but empty stays empty; the fallback replaces only a null result.
  return value != nullptr ? std::u16string(value) : std::u16string(fallback);
}

}  // namespace settings
