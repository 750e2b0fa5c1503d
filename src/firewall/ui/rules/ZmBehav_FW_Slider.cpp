/*
 * Shows a protection level as text and passes it on to the rule. For an index in range, the text
 * goes into the element right after the control, and the control's level attribute is copied to
 * the rule details of the same row.
 */
#include "firewall/ui/rules/ZmBehav_FW_Slider.h"

#include <iterator>
#include <string>

#include "hlengine/DomElement.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

using htmlayout::dom::element;

// By LED index + 1: index -1 is the packet-rules level, no LED lit.
constexpr UINT kLevelTexts[] = {525, 552, 135, 136, 137, 138, 139, 140};

void ShowLabel(const element& control, UINT stringId) {
  element label = control.next_sibling();
  if (!label.is_valid()) {
    return;
  }
  const std::u16string text = htmlui::LanguageString(stringId);
  label.set_text(text.c_str(), text.size());
  label.update();
}

void CopyLevelToRuleDetails(const element& control) {
  const element row = control.find_nearest_parent(u".branch");
  element details = row.is_valid() ? row.find_first(u".rule_details") : element();
  if (!details.is_valid()) {
    return;
  }
  if (const char16_t* level = control.get_attribute("level")) {
    details.set_attribute("level", level);
  } else {
    details.remove_attribute("level");
  }
}

}  // namespace

void ZmBehav_FW_Slider::showLevelText(HELEMENT he, int index) {
  // There are eight texts, so indexes -1 to 6 pass: -1 takes the first text, 6 the last, and 7
  // changes nothing.
  if (index < -1 || index + 1 >= static_cast<int>(std::size(kLevelTexts))) {
    return;
  }
  const element control(he);
  ShowLabel(control, kLevelTexts[index + 1]);
  CopyLevelToRuleDetails(control);
}
