// The accessibility refresh of an HTML window, apart from the window's other work.

#include <utility>

#include "hlengine/DomElement.h"
#include "htmlui/accessibility/AccessibleElements.h"
#include "htmlui/accessibility/OnWmGetObject.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/Recorders.h"

namespace {

// The servers collect their children again at the next request, as the page may have changed under them.
void ForgetAccessibleChildren(const htmlayout::dom::element& root) {
  // A null registry means there are no served children to forget, so the page is not searched at
  // all.
  htmlui::AccessibleElements* elements = htmlui::FindAccessibleElements();
  if (elements == nullptr) {
    return;
  }
  for (const htmlayout::dom::element& served : root.find_all(u"[IAccPtr]")) {
    // The attribute alone does not count: an element is passed on only while the lookup still
    // yields an object for it.
    if (GetElementIAccPtr(served) != nullptr) {
      elements->ForgetAccessibleChildren(served);
    }
  }
}

}  // namespace

// Answers a reference, not a copy, so that callers set or clear the flag in the place that owns
// it.
bool& ZmHtm_Base::AccessibilityInitialized() {
  return childWindow_ ? childWindow_->AccessibilityInitialized() : accessibilityRefresh;
}

LRESULT ZmHtm_Base::AnswerAccessibilityRequest(WPARAM wParam, LPARAM objectId) {
  return OnWmGetObject(GetHwnd(), wParam, objectId, AccessibilityInitialized());
}

void ZmHtm_Base::NotifyAccessibleFocus() {
  // The flag is taken and cleared before the root is checked, so a call without a page uses it up
  // too, and a second call in a row does not refresh again.
  const bool refresh = std::exchange(AccessibilityInitialized(), false);
  const htmlayout::dom::element root = GetRootElement();
  if (!root.is_valid()) {
    return;
  }
  if (refresh) {
    ForgetAccessibleChildren(root);
  }
  const htmlayout::dom::element focused = root.find_first(":focus");
  if (focused.is_valid()) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, GetHwnd(), OBJID_CLIENT, static_cast<LONG>(focused.get_element_uid()));
  }
}

void ZmHtm_Base::AnnouncePopup(DWORD winEvent, HELEMENT popup) {
  // The popup's uid goes out as the object id with child id 0, whereas the focus event names the
  // client object and carries the uid as child id.
  NotifyAccessibleFocus();
  NotifyWinEvent(winEvent, GetHwnd(), static_cast<LONG>(htmlayout::dom::element(popup).get_element_uid()), 0);
}
