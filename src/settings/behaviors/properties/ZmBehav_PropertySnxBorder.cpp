/*
 * Converts between four controls of a window-border setting and one semicolon-separated text.
 * getValue and setValue both look up the parts afresh through FindParts, so no element is kept
 * between calls. A click on a colour button goes through the same Colour helper as setValue, which
 * keeps the swatch ready for the next getValue.
 */
#include "settings/behaviors/properties/ZmBehav_PropertySnxBorder.h"

#include <vector>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/behaviors/properties/PropertyElements.h"
#include "settings/behaviors/properties/SemicolonFields.h"

namespace {

using htmlayout::dom::element;
using settings::ControlText;

struct BorderParts {
  element box;
  element swatch;
  element thickness;
  element choice;

  bool Complete() const { return box.is_valid() && swatch.is_valid() && thickness.is_valid() && choice.is_valid(); }
};

BorderParts FindParts(const element& control) {
  return {control.find_first(u"widget[type=\"checkbox\"]"), control.find_first(u".color_picker"),
          FindDescendantById(control, u"thickness"), FindDescendantById(control, u"snx_radios")};
}

// The two writes belong together: getValue reads the "color" attribute, while the background is
// what the user sees.
void Colour(element swatch, const char16_t* colour) {
  swatch.set_attribute("color", colour);
  swatch.set_style_attribute("background-color", colour);
}

}  // namespace

BOOL ZmBehav_PropertySnxBorder::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd != BUTTON_CLICK) {
    return ZmBehav::handle_event(he, event);
  }
  const char16_t* colour = element(event.heTarget).get_attribute("bgcolor");
  const element swatch = element(he).find_first(u".color_picker");
  if (colour != nullptr && swatch.is_valid()) {
    Colour(swatch, colour);
  }
  // The click is consumed even when its target has no "bgcolor" or there is no swatch to colour.
  return TRUE;
}

uint32_t ZmBehav_PropertySnxBorder::getValue(HELEMENT he, std::u16string& text) {
  const BorderParts parts = FindParts(element(he));
  const char16_t* colour = parts.swatch.is_valid() ? parts.swatch.get_attribute("color") : nullptr;
  if (!parts.Complete() || colour == nullptr) {
    return kPartMissing;
  }
  // Any non-zero number counts as on and is written as 1. A ticked box, colour "red", thickness 3
  // and choice 2 give "1;red;3;2".
  const int on = crt::LeadingInt32(ControlText(parts.box)) != 0 ? 1 : 0;
  const auto thickness = static_cast<int>(crt::LeadingInt32(ControlText(parts.thickness)));
  const auto choice = static_cast<int>(crt::LeadingInt32(ControlText(parts.choice)));
  text = crt::FormatW(u"%d;%s;%d;%d", on, colour, thickness, choice);
  return kOk;
}

uint32_t ZmBehav_PropertySnxBorder::setValue(HELEMENT he, const std::u16string& text) {
  BorderParts parts = FindParts(element(he));
  const std::vector<std::u16string> fields = settings::SemicolonFields(text);
  if (!parts.Complete() || fields.size() != 4) {
    return kOk;
  }
  // Only the number 1 switches the border on, so "2" reads as off.
  parts.box.set_value(json::value(crt::LeadingInt32(fields[0]) == 1));
  Colour(parts.swatch, fields[1].c_str());
  parts.thickness.set_value(json::value(static_cast<int>(crt::LeadingInt32(fields[2]))));
  // Any choice other than 2 falls back to 1, so one of the two options is always selected.
  parts.choice.set_value(json::value(crt::LeadingInt32(fields[3]) == 2 ? 2 : 1));
  return kOk;
}
