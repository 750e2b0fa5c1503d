/*
 * Implements stock behaviours that open and close a popup child from mouse events on its owner
 * element. The popup class supplies the child lookup and the opening press; dropdown and
 * hover_click derive from it and change only which events show or hide the child. The remaining
 * classes just pass a name and subscription to their base here.
 */
#include "hlengine/SdkBehaviors.h"

#include <cstring>

namespace htmlayout {
namespace {

constexpr UINT kBelowAnchor = 2;

bool IsPopupShown(const dom::element& popupElement) { return popupElement.get_state(STATE_POPUP); }

}  // namespace

popup::popup() : popup("popup", HANDLE_MOUSE) {}

popup::popup(const char* name, UINT subscription) : behavior(subscription, name) {}

// Looks at direct children only and takes the first of type popup; without one the result is an
// invalid element, which callers test with is_valid().
dom::element popup::PopupOf(HELEMENT element) {
  const dom::element owner(element);
  for (UINT index = 0; index < owner.children_count(); ++index) {
    const dom::element child = owner.child(index);
    if (std::strcmp(child.get_element_type(), "popup") == 0) {
      return child;
    }
  }
  return dom::element();
}

BOOL popup::on_mouse(HELEMENT element, HELEMENT, UINT event, POINT, UINT, UINT) {
  if (event != MOUSE_DOWN) {
    return FALSE;
  }
  dom::element popupElement = PopupOf(element);
  if (!popupElement.is_valid()) {
    return FALSE;
  }
  popupElement.show_popup(element, kBelowAnchor);
  return TRUE;
}

dropdown::dropdown() : popup("dropdown", HANDLE_MOUSE) {}

BOOL dropdown::on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT pos, UINT buttons, UINT keys) {
  dom::element popupElement = PopupOf(element);
  // A press on an open dropdown closes it; a closed one falls through to the base class, which
  // opens it.
  if (event == MOUSE_DOWN && popupElement.is_valid() && IsPopupShown(popupElement)) {
    popupElement.hide_popup();
    return TRUE;
  }
  return popup::on_mouse(element, target, event, pos, buttons, keys);
}

hover_click::hover_click() : popup("hover-popup", HANDLE_MOUSE) {}

BOOL hover_click::on_mouse(HELEMENT element, HELEMENT, UINT event, POINT, UINT, UINT) {
  if (event != MOUSE_ENTER && event != MOUSE_LEAVE) {
    return FALSE;
  }
  dom::element popupElement = PopupOf(element);
  if (!popupElement.is_valid()) {
    return FALSE;
  }
  if (event == MOUSE_ENTER) {
    popupElement.show_popup(element, kBelowAnchor);
  } else {
    popupElement.hide_popup();
  }
  // FALSE even after showing or hiding, so the hover is not reported as consumed.
  return FALSE;
}

path::path() : behavior(HANDLE_DRAW, "path") {}

form_ex::form_ex() : behavior(HANDLE_BEHAVIOR_EVENT, "form_ex") {}

shellicon::shellicon() : behavior(HANDLE_DRAW, "shell-icon") {}

}  // namespace htmlayout
