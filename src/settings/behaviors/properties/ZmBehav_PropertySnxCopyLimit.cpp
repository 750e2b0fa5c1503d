/*
 * Packs a switch and a number into one "<switch>;<limit>" text and unpacks it again. Both
 * directions find their two elements by id below the control on each call and touch them only when
 * both exist.
 */
#include "settings/behaviors/properties/ZmBehav_PropertySnxCopyLimit.h"

#include <vector>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/behaviors/properties/PropertyElements.h"
#include "settings/behaviors/properties/SemicolonFields.h"

namespace {

using htmlayout::dom::element;

struct CopyLimitParts {
  element box;
  element limit;
};

CopyLimitParts FindParts(HELEMENT control) {
  return {FindDescendantById(control, u"copylimit_checkbox"), FindDescendantById(control, u"copylimit_input")};
}

}  // namespace

uint32_t ZmBehav_PropertySnxCopyLimit::getValue(HELEMENT he, std::u16string& text) {
  const CopyLimitParts parts = FindParts(he);
  if (!parts.box.is_valid() || !parts.limit.is_valid()) {
    return kPartMissing;
  }
  // The switch is reduced to 0 or 1, and the limit keeps just its leading number: a ticked box
  // with 5 gives "1;5".
  const int on = crt::LeadingInt32(settings::ControlText(parts.box)) != 0 ? 1 : 0;
  text = crt::FormatW(u"%d;%d", on, static_cast<int>(crt::LeadingInt32(settings::ControlText(parts.limit))));
  return kOk;
}

uint32_t ZmBehav_PropertySnxCopyLimit::setValue(HELEMENT he, const std::u16string& text) {
  CopyLimitParts parts = FindParts(he);
  const std::vector<std::u16string> fields = settings::SemicolonFields(text);
  if (!parts.box.is_valid() || !parts.limit.is_valid() || fields.size() != 2) {
    return kOk;
  }
  // Only a positive number ticks the box, so "0;5" and "-1;5" both untick it and still fill in the
  // limit 5.
  parts.box.set_value(json::value(crt::LeadingInt32(fields[0]) > 0));
  parts.limit.set_value(json::value(static_cast<int>(crt::LeadingInt32(fields[1]))));
  return kOk;
}
