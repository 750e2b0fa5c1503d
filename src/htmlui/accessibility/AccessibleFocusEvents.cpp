/*
 * Turns the page's menu and selection events into focus events for accessibility clients. The
 * target is sorted into list or item by CSS selectors, with the list test first.
 */
#include "htmlui/accessibility/AccessibleFocusEvents.h"

#include "hlengine/DomElement.h"
#include "win32/Recorders.h"

namespace htmlui {

namespace {

void AnnounceFocus(HWND window, const htmlayout::dom::element& element) {
  // The UID travels as the object id, so a client that asks the window for that object reaches
  // OnWmGetObject with it.
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, static_cast<LONG>(element.get_element_uid()), 0);
}

bool IsList(const htmlayout::dom::element& element) {
  return element.test("widget[type=\"select-dropdown\"]") || element.test("popup") || element.test("select");
}

bool IsItem(const htmlayout::dom::element& element) {
  return element.test("menu li") || element.test("widget[type=\"select-dropdown\"] option") ||
         element.test("select option");
}

}  // namespace

void AnnounceActiveItem(HWND window, HELEMENT target) {
  const htmlayout::dom::element element(target);
  if (!element.is_valid()) {
    return;
  }
  if (IsList(element)) {
    const htmlayout::dom::element current = element.find_first("option:current");
    // A list without a current option announces nothing.
    if (current.is_valid()) {
      AnnounceFocus(window, current);
    }
  } else if (IsItem(element)) {
    AnnounceFocus(window, element);
  }
}

}  // namespace htmlui
