/*
 * Decides whether an element takes typed text, by its engine control type first and by its
 * attributes or classes after that.
 */
#include "htmlui/elements/IsEditableElement.h"

#include "hlengine/EventTypes.h"

bool IsEditControlType(UINT type) {
  switch (type) {
    case CTL_EDIT:
    case CTL_NUMERIC:
    case CTL_TEXTAREA:
    case CTL_HTMLAREA:
    case CTL_PASSWORD:
    case CTL_DECIMAL:
    case CTL_CURRENCY:
      return true;
    default:
      return false;
  }
}

bool IsEditableElement(const htmlayout::dom::element& element) {
  if (!element.is_valid()) {
    return false;
  }
  const UINT type = element.get_ctl_type();
  if (IsEditControlType(type)) {
    return true;
  }
  // The attribute alone decides here; a drop-down never reaches the class tests.
  if (type == CTL_DD_SELECT) {
    return element.get_attribute("editable") != nullptr;
  }
  return element.test(u".edit_cur_item") || element.test(u".zm_combobox > .txt");
}
