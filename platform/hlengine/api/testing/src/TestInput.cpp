/*
 * Feeds made-up mouse and keyboard input straight to the input code of the host that owns an
 * element or window, bypassing window messages. Mouse helpers share one function that checks the
 * handle, finds the host and aims at the element. A bad handle or a missing host makes the helpers
 * return false or do nothing, so a test sees no other sign of it.
 */
#include "hlengine/testing/TestInput.h"

#include "EngineHost.h"
#include "Handles.h"
#include "hlengine/GeometryProvider.h"

namespace hlengine::testing {
namespace {

// An element without a box gives the point 0,0. A box from 10 to 50 across has its centre at 30.
POINT Centre(Element& element) {
  const RECT box = Geometry().BorderBox(element).value_or(RECT{});
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

bool Mouse(HELEMENT he, UINT command, UINT buttons, UINT keyboardStates) {
  if (CheckHandle(he) != HLDOM_OK) {
    return false;
  }
  Element& element = *ToElement(he);
  EngineHost* host = EngineHost::Of(element);
  return host && host->Input().Mouse(command, Centre(element), buttons, keyboardStates, &element);
}

}  // namespace

bool Click(HELEMENT he, UINT keyboardStates) {
  Mouse(he, MOUSE_DOWN, MAIN_MOUSE_BUTTON, keyboardStates);
  // The press is sent for its effects only; its result is dropped, and the release decides what
  // the caller sees.
  return Mouse(he, MOUSE_UP, MAIN_MOUSE_BUTTON, keyboardStates);
}

bool DoubleClick(HELEMENT he, UINT keyboardStates) {
  Click(he, keyboardStates);
  // The double click takes the place of a second press, as in the order Windows sends, so no plain
  // second MOUSE_DOWN is made.
  Mouse(he, MOUSE_DCLICK, MAIN_MOUSE_BUTTON, keyboardStates);
  return Mouse(he, MOUSE_UP, MAIN_MOUSE_BUTTON, keyboardStates);
}

bool RightClick(HELEMENT he, UINT keyboardStates) {
  Mouse(he, MOUSE_DOWN, PROP_MOUSE_BUTTON, keyboardStates);
  return Mouse(he, MOUSE_UP, PROP_MOUSE_BUTTON, keyboardStates);
}

bool Hover(HELEMENT he) { return Mouse(he, MOUSE_MOVE, 0, 0); }

bool KeyPress(HWND hwnd, UINT virtualKey, UINT keyboardStates) {
  EngineHost* host = EngineHost::FindForWindow(hwnd);
  if (!host) {
    return false;
  }
  // The result comes from the key press. The release is sent whether or not the press was handled.
  const bool handled = host->Input().Key(KEY_DOWN, virtualKey, keyboardStates);
  host->Input().Key(KEY_UP, virtualKey, keyboardStates);
  return handled;
}

void TypeText(HWND hwnd, std::u16string_view text) {
  EngineHost* host = EngineHost::FindForWindow(hwnd);
  if (!host) {
    return;
  }
  for (const char16_t c : text) {
    // No key down or up goes with the character, and one outside the basic plane arrives as two
    // events, one per surrogate.
    host->Input().Key(KEY_CHAR, c, 0);
  }
}

void Focus(HELEMENT he) {
  if (CheckHandle(he) != HLDOM_OK) {
    return;
  }
  if (EngineHost* host = EngineHost::Of(*ToElement(he))) {
    host->Focus().SetFocus(ToElement(he), true, false);
  }
}

}  // namespace hlengine::testing
