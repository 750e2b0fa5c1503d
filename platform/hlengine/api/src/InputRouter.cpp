/*
 * Finds the element an input belongs to, routes the event to it and, where nobody handles it,
 * falls back to a default action. A mouse event first updates hover, popups and focus, then is
 * routed; an unhandled right release opens a context menu and an unhandled wheel turn scrolls. A
 * key goes to the focus element, with Tab and Escape as defaults. Handlers may delete elements on
 * the way, so targets are held by reference and tested for being passive again before each further
 * step.
 */
#include "InputRouter.h"

#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleResolver.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace hlengine {
namespace {

constexpr INT kWheelNotch = 120;
constexpr INT kWheelNotchPixels = 48;

std::vector<Element*> AncestorsOf(Element* element) {
  std::vector<Element*> chain;
  for (Element* at = element; at; at = at->Parent()) {
    chain.push_back(at);
  }
  return chain;
}

bool Among(const std::vector<Element*>& elements, Element* element) {
  for (Element* candidate : elements) {
    if (candidate == element) {
      return true;
    }
  }
  return false;
}

}  // namespace

void InputRouter::Forget() {
  capture_.Reset();
  hover_.Reset();
}

void InputRouter::SetCapture(Element* element) {
  capture_.Reset(element);
  if (element && host_.Window()) {
    ::SetCapture(host_.Window());
  }
}

// With a window, the stored element counts only while the system still reports that window as
// holding the capture. Losing the capture to another window therefore ends it here without a call
// to reset it.
Element* InputRouter::Capture() const {
  if (!capture_ || IsPassive(*capture_)) {
    return nullptr;
  }
  return host_.Window() && GetCapture() != host_.Window() ? nullptr : capture_.Get();
}

Element* InputRouter::Hover() const { return hover_ && !IsPassive(*hover_) ? hover_.Get() : nullptr; }

// The capture element wins even over a target the caller names; a point that hits nothing goes to
// the root, which is null when the document has none.
Element* InputRouter::Target(POINT point, Element* target) const {
  if (Element* captured = Capture()) {
    return captured;
  }
  if (target) {
    return target;
  }
  if (Element* hit = Geometry().ElementAt(host_.Doc(), point)) {
    return hit;
  }
  return host_.Doc().Root();
}

bool InputRouter::Mouse(UINT command, POINT point, UINT buttons, UINT keyboardStates, Element* target, INT wheelDelta) {
  DispatchScope scope;
  const ElementRef at(Target(point, target));
  if (!at) {
    return false;
  }
  if (command == MOUSE_MOVE || command == MOUSE_DOWN) {
    MoveHover(at.Get(), point, buttons, keyboardStates);
  }
  // Popups close and the focus moves before the press itself is routed, so its handlers already
  // see the new focus.
  if (command == MOUSE_DOWN || command == MOUSE_DCLICK) {
    host_.PopupList().DismissOutside(*at);
    if (Element* focusable = FocusTracker::FocusableAncestor(at.Get())) {
      host_.Focus().SetFocus(focusable, true, false);
    }
  }
  // The steps above can run handlers that delete the target; a passive one gets no event and
  // counts as not handled.
  const bool handled = !IsPassive(*at) && RouteMouse(*at, command, point, buttons, keyboardStates, wheelDelta);
  if (!handled && command == MOUSE_UP && (buttons & PROP_MOUSE_BUTTON) && !IsPassive(*at)) {
    OpenContextMenu(*at, point);
  }
  if (!handled && command == MOUSE_WHEEL && wheelDelta != 0 && !IsPassive(*at) && !RouteScroll(*at, wheelDelta)) {
    // Nothing on the page took the turn: what holds the target and has more to show scrolls, three lines a notch.
    Geometry().ScrollBy(*at, -wheelDelta * kWheelNotchPixels / kWheelNotch);
  }
  return handled;
}

// Only elements in one ancestor chain but not the other change state. Going from one child to its
// sibling clears the first, sets the second and leaves their shared parent hovered throughout.
void InputRouter::MoveHover(Element* element, POINT point, UINT buttons, UINT keyboardStates) {
  Element* old = Hover();
  if (old == element) {
    return;
  }
  const std::vector<Element*> oldChain = AncestorsOf(old);
  const std::vector<Element*> newChain = AncestorsOf(element);
  for (Element* left : oldChain) {
    if (!Among(newChain, left)) {
      left->ChangeState(0, kStateHover, true);
    }
  }
  for (Element* entered : newChain) {
    if (!Among(oldChain, entered)) {
      entered->ChangeState(kStateHover, 0, true);
    }
  }
  // The old element is held by its own reference because the next line drops the one in hover_.
  // That happens before the events are routed, so a handler asking for the hover element gets the
  // new one.
  const ElementRef previous(old);
  hover_.Reset(element);
  if (previous) {
    RouteMouse(*previous, MOUSE_LEAVE, point, buttons, keyboardStates, 0);
  }
  if (element && !IsPassive(*element)) {
    RouteMouse(*element, MOUSE_ENTER, point, buttons, keyboardStates, 0);
  }
}

bool InputRouter::RouteMouse(Element& target, UINT command, POINT point, UINT buttons, UINT keyboardStates,
                             INT wheelDelta) {
  MOUSE_PARAMS params;
  params.cmd = command;
  params.target = ToHandle(&target);
  params.pos_document = point;
  params.button_state = buttons;
  params.alt_state = keyboardStates;
  params.wheel_delta = wheelDelta;
  return RouteEvent(target, HANDLE_MOUSE, &params);
}

namespace {

struct ContextMenu {
  Element* menu = nullptr;
  // The element whose style names the menu: it owns the menu while it is open, as commands find it by.
  Element* owner = nullptr;
};

ContextMenu ContextMenuOf(Document& document, Element& target) {
  // The nearest element whose style names a menu ends the search, even if the selector then
  // matches nothing in the document.
  for (Element* at = &target; at; at = at->Parent()) {
    std::optional<std::string> named = document.Resolver(*at).Cascade(*at, "context-menu");
    if (!named || named->empty() || *named == "none") {
      continue;
    }
    std::string selector = *named;
    if (selector.rfind("selector(", 0) == 0 && selector.back() == ')') {
      // The prefix has 9 characters and the closing bracket 1: "selector(#menu)" has 15, so 5 are
      // taken from position 9, which gives "#menu".
      selector = selector.substr(9, selector.size() - 10);
    }
    if (!document.Root()) {
      return {};
    }
    return {FirstMatch(*document.Root(), *SelectorList::Compile(crt::Utf8ToUtf16(selector))), at};
  }
  return {};
}

}  // namespace

// A wheel turn nobody handled as a mouse event scrolls: one step down for each notch turned towards the
// user, up for each notch away.
bool InputRouter::RouteScroll(Element& target, INT wheelDelta) {
  SCROLL_PARAMS params;
  params.cmd = wheelDelta < 0 ? SCROLL_STEP_PLUS : SCROLL_STEP_MINUS;
  params.target = ToHandle(&target);
  params.pos = wheelDelta;
  params.vertical = TRUE;
  return RouteEvent(target, HANDLE_SCROLL, &params);
}

void InputRouter::OpenContextMenu(Element& target, POINT point) {
  // A handler that takes the request replaces the menu named by the style; one that deletes the
  // target leaves nothing to open a menu for.
  if (RouteBehaviorEventNow(target, CONTEXT_MENU_REQUEST, target) || IsPassive(target)) {
    return;
  }
  const ContextMenu found = ContextMenuOf(host_.Doc(), target);
  const ElementRef menu(found.menu);
  const ElementRef owner(found.owner);
  if (!menu) {
    return;
  }
  // Setup is routed before the menu is shown, so handlers can still change it, or delete it, which
  // the next test catches.
  RouteBehaviorEventNow(*menu, CONTEXT_MENU_SETUP, target);
  if (!IsPassive(*menu)) {
    host_.PopupList().Show(*menu, owner.Get(), point);
  }
}

bool InputRouter::Key(UINT command, UINT keyCode, UINT keyboardStates) {
  DispatchScope scope;
  Element* focused = host_.Focus().Current();
  // Without a focus element the root gets the key, so page-wide handlers still hear it.
  const ElementRef target(focused ? focused : host_.Doc().Root());
  if (!target) {
    return false;
  }
  KEY_PARAMS params;
  params.cmd = command;
  params.target = ToHandle(target.Get());
  params.key_code = keyCode;
  params.alt_state = keyboardStates;
  const bool handled = RouteEvent(*target, HANDLE_KEY, &params);
  // The defaults below belong to the key going down; other key commands end here, or Tab would
  // move the focus more than once a stroke.
  if (handled || command != KEY_DOWN) {
    return handled;
  }
  if (keyCode == static_cast<UINT>(VK_TAB)) {
    host_.Focus().Advance((keyboardStates & SHIFT_KEY_PRESSED) != 0);
    return true;
  }
  if (keyCode == static_cast<UINT>(VK_ESCAPE)) {
    // Escape counts as handled only if a popup really closed.
    return host_.PopupList().DismissTop();
  }
  return false;
}

void InputRouter::TrackModifier(UINT virtualKey, bool down) {
  UINT bit = 0;
  if (virtualKey == static_cast<UINT>(VK_CONTROL)) {
    bit = CONTROL_KEY_PRESSED;
  }
  if (virtualKey == static_cast<UINT>(VK_SHIFT)) {
    bit = SHIFT_KEY_PRESSED;
  }
  if (virtualKey == static_cast<UINT>(VK_MENU)) {
    bit = ALT_KEY_PRESSED;
  }
  // For any other key the bit stays 0, and both branches leave the states as they were.
  keyboardStates_ = down ? (keyboardStates_ | bit) : (keyboardStates_ & ~bit);
}

}  // namespace hlengine
