/*
 * Turns points of a top-level window's client area into queued mouse messages, and virtual keys
 * into SendInput calls. WindowAtPoint picks the target by walking down the child windows, and
 * QueueMouse repeats that walk for each message, while DragFromTo keeps the window it pressed. The
 * messages wait in the queue, so their effects show once the caller pumps messages.
 */
#include "window/Input.h"

#include "ChildWindows.h"
#include "ShownPopups.h"
#include "gdi/WindowPictures.h"
#include "win32/Input.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace window {
namespace {

// The right and bottom edges are outside, so of two children that meet at x = 50 just the right
// one contains 50.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Each coordinate is cut to 16 bits: x = -5 travels as 0xFFFB and has to be read back as signed.
LPARAM PointParam(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

BOOL QueueMouse(HWND topLevel, POINT point, UINT message, WPARAM keys) {
  // Rewrites this function's own copy of the point into the target's client coordinates, which the
  // message carries.
  HWND target = WindowAtPoint(topLevel, point);
  if (!target) {
    return FALSE;
  }
  return win32::QueueInputMessage(target, message, keys, PointParam(point));
}

// `point` of the top-level window's client area in the client coordinates of `target`.
POINT InClientOf(HWND topLevel, HWND target, POINT point) {
  ClientToScreen(topLevel, &point);
  ScreenToClient(target, &point);
  return point;
}

BOOL SendKey(WORD virtualKey, DWORD flags) {
  INPUT input;
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.dwFlags = flags;
  return SendInput(1, &input, sizeof(INPUT)) == 1;
}

}  // namespace

HWND WindowAtPoint(HWND topLevel, POINT& point) {
  if (!IsWindow(topLevel)) {
    return nullptr;
  }
  POINT screen = point;
  ClientToScreen(topLevel, &screen);
  HWND found = topLevel;
  for (bool deeper = true; deeper;) {
    deeper = false;
    // A popup of the page stands above the window's children.
    if (InShownPopup(found, screen)) {
      break;
    }
    // The topmost match wins and the search goes on inside it alone. A point cut out by a child's
    // region falls through to the sibling below. The region is tested from the window's corner:
    // screen (130, 90) over a child at (100, 80) is (30, 10).
    for (HWND child : ChildrenTopFirst(found)) {
      RECT rect;
      if (IsWindowVisible(child) && GetWindowRect(child, &rect) && Contains(rect, screen) &&
          gdi::IsInWindowRegion(child, POINT{screen.x - rect.left, screen.y - rect.top})) {
        found = child;
        deeper = true;
        break;
      }
    }
  }
  // When no child matches, the top-level window itself is the answer, even for a point outside its
  // client area.
  point = screen;
  ScreenToClient(found, &point);
  return found;
}

BOOL MoveMouseTo(HWND topLevel, POINT point) { return QueueMouse(topLevel, point, WM_MOUSEMOVE, 0); }

BOOL ClickAt(HWND topLevel, POINT point) {
  return MoveMouseTo(topLevel, point) && QueueMouse(topLevel, point, WM_LBUTTONDOWN, MK_LBUTTON) &&
         QueueMouse(topLevel, point, WM_LBUTTONUP, 0);
}

BOOL PressAt(HWND topLevel, POINT point) {
  return MoveMouseTo(topLevel, point) && QueueMouse(topLevel, point, WM_LBUTTONDOWN, MK_LBUTTON);
}

BOOL ReleaseAt(HWND topLevel, POINT point) { return QueueMouse(topLevel, point, WM_LBUTTONUP, 0); }

BOOL RightClickAt(HWND topLevel, POINT point) {
  return MoveMouseTo(topLevel, point) && QueueMouse(topLevel, point, WM_RBUTTONDOWN, MK_RBUTTON) &&
         QueueMouse(topLevel, point, WM_RBUTTONUP, 0);
}

BOOL DoubleClickAt(HWND topLevel, POINT point) {
  return ClickAt(topLevel, point) && QueueMouse(topLevel, point, WM_LBUTTONDBLCLK, MK_LBUTTON) &&
         QueueMouse(topLevel, point, WM_LBUTTONUP, 0);
}

BOOL DragFromTo(HWND topLevel, POINT from, POINT to) {
  // The search overwrites its argument, so it gets a copy and `from` stays in top-level
  // coordinates for PressAt.
  POINT pressed = from;
  HWND target = WindowAtPoint(topLevel, pressed);
  if (!target || !PressAt(topLevel, from)) {
    return FALSE;
  }
  const LPARAM end = PointParam(InClientOf(topLevel, target, to));
  return win32::QueueInputMessage(target, WM_MOUSEMOVE, MK_LBUTTON, end) &&
         win32::QueueInputMessage(target, WM_LBUTTONUP, 0, end);
}

BOOL WheelAt(HWND topLevel, POINT point, int delta) {
  POINT inTarget = point;
  HWND target = WindowAtPoint(topLevel, inTarget);
  if (!target) {
    return FALSE;
  }
  // The wheel message carries screen coordinates, unlike the other mouse messages, so inTarget
  // serves the search alone.
  POINT screen = point;
  ClientToScreen(topLevel, &screen);
  // The delta sits in the high word as a signed 16-bit value: -120 becomes 0xFF88.
  return win32::QueueInputMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                                  PointParam(screen));
}

BOOL KeyDown(WORD virtualKey) { return SendKey(virtualKey, 0); }
BOOL KeyUp(WORD virtualKey) { return SendKey(virtualKey, KEYEVENTF_KEYUP); }
BOOL PressKey(WORD virtualKey) { return KeyDown(virtualKey) && KeyUp(virtualKey); }

}  // namespace window
