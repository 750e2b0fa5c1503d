#pragma once

#include "crt/WinTypes.h"
#include "hlengine/ElementRef.h"

namespace hlengine {

class EngineHost;

// Turns window input into routed mouse and key events: hit-testing (or the capture element), hover
// tracking with enter and leave, focus on a press, popups dismissed by a press outside or by Escape,
// Tab navigation for keys nobody handled.
class InputRouter {
 public:
  explicit InputRouter(EngineHost& host) : host_(host) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // A point of the document; with a target, hit-testing is skipped. True when an element handled it.
  bool Mouse(UINT command, POINT point, UINT buttons, UINT keyboardStates, Element* target, INT wheelDelta = 0);
  bool Key(UINT command, UINT keyCode, UINT keyboardStates);

  void SetCapture(Element* element);
  Element* Capture() const;
  Element* Hover() const;
  void Forget();

  // The state of Control, Shift and Alt as the window's key messages left it.
  UINT KeyboardStates() const { return keyboardStates_; }
  void TrackModifier(UINT virtualKey, bool down);

 private:
  Element* Target(POINT point, Element* target) const;
  void MoveHover(Element* element, POINT point, UINT buttons, UINT keyboardStates);
  bool RouteMouse(Element& target, UINT command, POINT point, UINT buttons, UINT keyboardStates, INT wheelDelta);
  // A release of the right button nobody handled opens the element's context menu: the one its
  // "context-menu" style names (a selector, also as "selector(...)"), searched up from the element.
  void OpenContextMenu(Element& target, POINT point);
  bool RouteScroll(Element& target, INT wheelDelta);

  EngineHost& host_;
  ElementRef capture_;
  ElementRef hover_;
  UINT keyboardStates_ = 0;
};

}  // namespace hlengine
