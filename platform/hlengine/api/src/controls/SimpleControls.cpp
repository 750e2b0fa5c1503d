/*
 * Gives links, menus, value ranges and frames their reactions to input, each through an entry
 * procedure that hands its handlers to DispatchControlEvent. Links and menus report what the user
 * did as behavior events. A menu also tracks which item is current and closes the popup around it
 * after a click. Ranges change their stored value first and announce it afterwards.
 */
#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "RangeValues.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "win32/VirtualKeys.h"

// The smaller controls: hyperlinks, menus, value ranges (progress, slider) and frames.
namespace hlengine {
namespace {

using controls::Bubbling;
using controls::Plain;

BOOL OnHyperlinkMouse(Element& self, const MOUSE_PARAMS& mouse) {
  if (!Bubbling(mouse.cmd) || Plain(mouse.cmd) != MOUSE_UP || !(mouse.button_state & MAIN_MOUSE_BUTTON)) {
    return FALSE;
  }
  RaiseBehaviorEvent(self, HYPERLINK_CLICK, &self, 0);
  return TRUE;
}

// A pointer over text inside an item still finds the item. A disabled item gives null, just like a
// point outside the items, so it can be neither highlighted nor clicked.
Element* MenuItem(Element& menu, HELEMENT target) {
  static const Name kItem = Name::Intern("li");
  Element* item = controls::ClosestWithin(menu, ToElement(target), kItem);
  return item && !controls::IsDisabled(*item) ? item : nullptr;
}

void Activate(Element& menu, Element& item) {
  // Pointer moves arrive again and again over the same item; this return keeps MENU_ITEM_ACTIVE to
  // one announcement per change of item.
  if (item.State() & kStateCurrent) {
    return;
  }
  for (Element* other : menu.Children()) {
    other->ChangeState(0, kStateCurrent, true);
  }
  // The loop above may clear this item too, so its own state has to be set after it.
  item.ChangeState(kStateCurrent, 0, true);
  RaiseBehaviorEvent(item, MENU_ITEM_ACTIVE, &item, 0);
}

// A chosen item is announced while its popup is still open, so that a handler finds the popup's owner by its
// :owns-popup state; then the popup closes.
void ClickItem(Element& menu, Element& item) {
  RouteBehaviorEventNow(item, MENU_ITEM_CLICK, item);
  EngineHost* host = EngineHost::Of(menu);
  if (!host) {
    return;
  }
  // The walk starts at the menu itself, which may be the popup, and hides only the nearest shown
  // one. A popup further out is not touched by this loop.
  for (Element* at = &menu; at; at = at->Parent()) {
    if (host->PopupList().IsShown(*at)) {
      host->PopupList().Hide(*at);
      return;
    }
  }
}

BOOL OnMenuMouse(Element& self, const MOUSE_PARAMS& mouse) {
  if (!Bubbling(mouse.cmd)) {
    return FALSE;
  }
  Element* item = MenuItem(self, mouse.target);
  if (!item) {
    return FALSE;
  }
  if (Plain(mouse.cmd) == MOUSE_MOVE || Plain(mouse.cmd) == MOUSE_ENTER) {
    Activate(self, *item);
  }
  // A move or enter has done its work by now but still returns FALSE, so highlighting an item does
  // not consume the pointer event.
  if (Plain(mouse.cmd) != MOUSE_UP || !(mouse.button_state & MAIN_MOUSE_BUTTON)) {
    return FALSE;
  }
  ClickItem(self, *item);
  return TRUE;
}

// Progress bars share the entry procedure with sliders, so the control type check is what keeps
// arrow keys from changing them.
BOOL OnRangeKey(Element& self, const KEY_PARAMS& key) {
  if (!Bubbling(key.cmd) || Plain(key.cmd) != KEY_DOWN || ControlTypeOf(self) != CTL_SLIDER) {
    return FALSE;
  }
  int step = 0;
  if (key.key_code == static_cast<UINT>(VK_RIGHT) || key.key_code == static_cast<UINT>(VK_UP)) {
    step = 1;
  }
  if (key.key_code == static_cast<UINT>(VK_LEFT) || key.key_code == static_cast<UINT>(VK_DOWN)) {
    step = -1;
  }
  if (step == 0) {
    return FALSE;
  }
  const controls::RangeValues range = controls::ReadRange(self);
  const int value = range.value + step * range.step;
  // The result is held within the range: value 98 with step 5 and maximum 100 goes to 103 and is
  // written as 100. At the limit the event below is still raised, even though the value stays the
  // same.
  controls::WriteRangeValue(self,
                            value < range.minimum ? range.minimum : (value > range.maximum ? range.maximum : value));
  RaiseBehaviorEvent(self, BUTTON_STATE_CHANGED, &self, 0);
  return TRUE;
}

// A click made by a method call raises the same event as a mouse release, so a handler need not
// tell them apart.
BOOL OnHyperlinkMethod(Element& self, METHOD_PARAMS& method) {
  if (method.methodID != DO_CLICK) {
    return FALSE;
  }
  RaiseBehaviorEvent(self, HYPERLINK_CLICK, &self, 0);
  return TRUE;
}

}  // namespace

BOOL HyperlinkControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({.mouse = OnHyperlinkMouse, .method = OnHyperlinkMethod}, he, group, record);
}

BOOL MenuControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({.mouse = OnMenuMouse}, he, group, record);
}

BOOL RangeControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({.key = OnRangeKey, .method = controls::RangeMethod}, he, group, record);
}

// Frames supply no handlers, so the dispatcher gets an empty set.
BOOL FrameControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({}, he, group, record);
}

}  // namespace hlengine
