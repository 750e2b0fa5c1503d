#include "window/Input.h"

#include "ChildWindows.h"
#include "gdi/WindowPictures.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace window {
namespace {

bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

BOOL QueueMouse(HWND topLevel, POINT point, UINT message, WPARAM keys) {
  HWND target = WindowAtPoint(topLevel, point);
  if (!target) return FALSE;
  return win32::QueueInputMessage(target, message, keys,
                                  MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

}  // namespace

HWND WindowAtPoint(HWND topLevel, POINT& point) {
  if (!IsWindow(topLevel)) return nullptr;
  POINT screen = point;
  ClientToScreen(topLevel, &screen);
  HWND found = topLevel;
  for (bool deeper = true; deeper;) {
    deeper = false;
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
  point = screen;
  ScreenToClient(found, &point);
  return found;
}

BOOL MoveMouseTo(HWND topLevel, POINT point) { return QueueMouse(topLevel, point, WM_MOUSEMOVE, 0); }

BOOL ClickAt(HWND topLevel, POINT point) {
  return MoveMouseTo(topLevel, point) && QueueMouse(topLevel, point, WM_LBUTTONDOWN, MK_LBUTTON) &&
         QueueMouse(topLevel, point, WM_LBUTTONUP, 0);
}

}  // namespace window
