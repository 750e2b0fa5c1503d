/*
 * Decides by the engine's control type whether an element takes typed input, and tries two class
 * selectors only for types the switch does not list.
 */
#include "app/IsEditableElement.h"

#include "hlengine/EventTypes.h"

bool IsEditableElement(const htmlayout::dom::element& element) {
  if (!element.is_valid()) {
    return false;
  }
  switch (element.get_ctl_type()) {
    case CTL_EDIT:
    case CTL_NUMERIC:
    case CTL_TEXTAREA:
    case CTL_HTMLAREA:
    case CTL_PASSWORD:
    case CTL_DECIMAL:
    case CTL_CURRENCY:
      return true;
    case CTL_DD_SELECT:
      // Only the attribute's presence counts, not its value.
      return element.get_attribute("editable") != nullptr;
    default:
      return element.test(u".edit_cur_item") || element.test(u".zm_combobox > .txt");
  }
}
