// The accessibility refresh of an HTML window, apart from the window's other work.

#include "hlengine/DomElement.h"
#include "htmlui/ZmHtm_Base.h"
#include "win32/Recorders.h"

// Nothing is announced while the window has no page or while no element in the page holds the
// focus.
void ZmHtm_Base::NotifyAccessibleFocus() {
  const htmlayout::dom::element root = GetRootElement();
  if (!root.is_valid()) {
    return;
  }
  const htmlayout::dom::element focused = root.find_first(":focus");
  if (focused.is_valid()) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, GetHwnd(), OBJID_CLIENT, static_cast<LONG>(focused.get_element_uid()));
  }
}

// The focus is reported first, then the popup's own event. The popup's UID goes in the object-id
// place, the id by which OnWmGetObject looks elements up.
void ZmHtm_Base::AnnouncePopup(DWORD winEvent, HELEMENT popup) {
  NotifyAccessibleFocus();
  NotifyWinEvent(winEvent, GetHwnd(), static_cast<LONG>(htmlayout::dom::element(popup).get_element_uid()), 0);
}
