/*
 * Opens, places and closes popups, keeping the open ones in shown_ from oldest to newest. Showing
 * goes through Open, which sets state and a first position, then Place, which needs the popup's
 * measured size, and last the ready event. Closing goes through Hide, which takes the entry off
 * the list before Close undoes the states and styles. Dismissing by a press or by Escape asks the
 * host first, while a direct Hide does not.
 */
#include "Popups.h"

#include <algorithm>
#include <string>

#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlengine/ExtraCallbacks.h"
#include "hlengine/GeometryProvider.h"
#include "win32/Window.h"

namespace hlengine {
namespace {

std::string Pixels(LONG value) { return std::to_string(value) + "px"; }

RECT BoxOf(Element& element) { return Geometry().BorderBox(element).value_or(RECT{}); }

}  // namespace

Popups::~Popups() { Forget(); }

POINT Popups::PlaceAtAnchor(Element& popup, Element& anchor, UINT placement) {
  const RECT box = BoxOf(anchor);
  const RECT own = BoxOf(popup);
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  // The low four bits are read like a numeric keypad around the anchor, with 5 on the anchor
  // itself and any value outside 1 to 9 treated as 2, below it. For an anchor from (100, 50) to
  // (180, 70) and a popup of 60 by 30, 2 gives (100, 70), 9 gives (180, 20) and 7 gives (40, 20).
  const UINT key = placement & 0xF;
  POINT at{box.left, box.bottom};
  if (key == 1 || key == 4 || key == 7) {
    at.x = box.left - width;
  }
  if (key == 3 || key == 6 || key == 9) {
    at.x = box.right;
  }
  if (key == 5) {
    at.x = box.left;
  }
  if (key == 7 || key == 8 || key == 9) {
    at.y = box.top - height;
  }
  if (key == 4 || key == 5 || key == 6) {
    at.y = box.top;
  }
  return at;
}

void Popups::Show(Element& popup, Element* anchor, POINT at) {
  DispatchScope scope;
  Open(popup, anchor, at);
  Place(popup, at);
  RaiseBehaviorEvent(popup, POPUP_READY, anchor ? anchor : &popup, 0);
}

// A popup not shown takes no place, so it has no size to place it by until it is open.
void Popups::ShowAtAnchor(Element& popup, Element& anchor, UINT placement) {
  DispatchScope scope;
  const RECT box = BoxOf(anchor);
  // The point below the anchor is provisional; it holds until the open popup can be measured.
  Open(popup, &anchor, POINT{box.left, box.bottom});
  Place(popup, PlaceAtAnchor(popup, anchor, placement));
  RaiseBehaviorEvent(popup, POPUP_READY, &anchor, 0);
}

// At home a popup is a window of its own, which the engine keeps on the screen. Here it is drawn in its page's
// window, which would cut off what passes its edges: it moves back in by what it overflows, as far as it fits.
void Popups::Place(Element& popup, POINT at) {
  RECT client{};
  if (host_.Window() && GetClientRect(host_.Window(), &client) && client.right > client.left) {
    const RECT own = BoxOf(popup);
    // In a client area 800 wide, a popup of 200 asked for at 700 moves to 600. One of 900 would
    // get -100, which the outer max turns into 0, so a popup too large keeps its left and top
    // edges visible.
    at.x = std::max(client.left, std::min(at.x, client.right - (own.right - own.left)));
    at.y = std::max(client.top, std::min(at.y, client.bottom - (own.bottom - own.top)));
  }
  popup.SetRuntimeStyle("left", Pixels(at.x));
  popup.SetRuntimeStyle("top", Pixels(at.y));
}

void Popups::Open(Element& popup, Element* anchor, POINT at) {
  // Showing a popup again closes it first, which raises its dismissed event and keeps it from
  // being listed twice.
  if (IsShown(popup)) {
    Hide(popup);
  }
  // The owner's behaviours fill the popup before it is shown and measured.
  RouteBehaviorEventNow(anchor ? *anchor : popup, POPUP_REQUEST, popup);
  shown_.push_back({ElementRef(popup), ElementRef(anchor)});
  popup.SetRuntimeStyle("position", "absolute");
  popup.SetRuntimeStyle("left", Pixels(at.x));
  popup.SetRuntimeStyle("top", Pixels(at.y));
  popup.ChangeState(kStatePopup, 0, true);
  if (anchor) {
    anchor->ChangeState(kStateOwnsPopup, 0, true);
  }
}

bool Popups::IsShown(const Element& popup) const {
  return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& shown) { return shown.popup.Get() == &popup; });
}

bool Popups::Hide(Element& popup) {
  const auto found =
      std::find_if(shown_.begin(), shown_.end(), [&](const Shown& shown) { return shown.popup.Get() == &popup; });
  if (found == shown_.end()) {
    return false;
  }
  // The entry is moved out and erased before Close changes states and raises events, so whatever
  // those set off finds the popup no longer shown. The local copy keeps both elements alive
  // meanwhile.
  const Shown shown = std::move(*found);
  shown_.erase(found);
  Close(shown);
  return true;
}

void Popups::Close(const Shown& shown) {
  DispatchScope scope;
  Element& popup = *shown.popup;
  popup.ChangeState(0, kStatePopup, true);
  for (const char* property : {"position", "left", "top"}) {
    popup.SetRuntimeStyle(property, "");
  }
  if (shown.anchor) {
    shown.anchor->ChangeState(0, kStateOwnsPopup, true);
  }
  // A deleted popup still loses its state and styles, but no event is raised for it.
  if (!IsPassive(popup)) {
    RaiseBehaviorEvent(popup, POPUP_DISMISSED, shown.anchor ? shown.anchor.Get() : &popup, 0);
  }
}

bool Popups::MayClose() const {
  const auto& test = BeforeMenuCloseCallback();
  // Without a callback the popups may close.
  return !test || test(host_.Window());
}

void Popups::DismissOutside(Element& pressed) {
  // The popups to close are collected first, since Hide erases from shown_ and would upset a loop
  // over it. It also lets the host be asked once for all of them, and not at all when none would
  // close.
  std::vector<Shown> closing;
  for (const Shown& shown : shown_) {
    const bool inside = shown.popup->Contains(pressed) || (shown.anchor && shown.anchor->Contains(pressed));
    if (!inside) {
      closing.push_back(shown);
    }
  }
  if (closing.empty() || !MayClose()) {
    return;
  }
  for (const Shown& shown : closing) {
    Hide(*shown.popup);
  }
}

bool Popups::DismissTop() {
  if (shown_.empty() || !MayClose()) {
    return false;
  }
  // Open appends, so the last entry is the newest.
  return Hide(*shown_.back().popup);
}

void Popups::Forget() { shown_.clear(); }

}  // namespace hlengine
