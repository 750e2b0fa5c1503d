#include "PointerInput.h"

#include <cstdlib>
#include <utility>

#include <xcb/xproto.h>

#include "win32/Desktop.h"
#include "win32/Display.h"
#include "win32/Input.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "window/Input.h"

namespace x11 {
namespace {

constexpr int kWheelStep = 120;

LPARAM PointParam(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

WPARAM KeysOf(uint16_t state) {
  WPARAM keys = 0;
  keys |= (state & XCB_BUTTON_MASK_1) ? MK_LBUTTON : 0;
  keys |= (state & XCB_BUTTON_MASK_2) ? MK_MBUTTON : 0;
  keys |= (state & XCB_BUTTON_MASK_3) ? MK_RBUTTON : 0;
  keys |= (state & XCB_MOD_MASK_SHIFT) ? MK_SHIFT : 0;
  keys |= (state & XCB_MOD_MASK_CONTROL) ? MK_CONTROL : 0;
  return keys;
}

WPARAM ButtonKey(uint8_t button) {
  switch (button) {
    case 1:
      return MK_LBUTTON;
    case 2:
      return MK_MBUTTON;
    default:
      return MK_RBUTTON;
  }
}

UINT ButtonMessage(uint8_t button, bool pressed, bool doubleClick) {
  const UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_RBUTTONDOWN;
  // Each button's messages run down, up, double click in that order.
  return base + (pressed ? (doubleClick ? 2 : 0) : 1);
}

bool WantsDoubleClicks(HWND window) {
  char16_t name[256] = {};
  WNDCLASSEXW windowClass;
  return GetClassNameW(window, name, 256) > 0 && GetClassInfoExW(nullptr, name, &windowClass) &&
         (windowClass.style & CS_DBLCLKS);
}

// The window that gets the mouse message and the point in its client coordinates.
HWND TargetOf(const PointerEvent& event, POINT& point) {
  point = event.point;
  if (HWND capture = GetCapture()) {
    ClientToScreen(event.topLevel, &point);
    ScreenToClient(capture, &point);
    return capture;
  }
  return window::WindowAtPoint(event.topLevel, point);
}

void NoteCursor(const PointerEvent& event) {
  POINT screen = event.point;
  ClientToScreen(event.topLevel, &screen);
  SetCursorPos(screen.x, screen.y);
}

}  // namespace

void PointerInput::Move(const PointerEvent& event) {
  NoteCursor(event);
  if (move_.window != nullptr) {
    if (!move_.handOver) {
      MoveWindowWithPointer(event.screen);
    } else if (!(event.state & XCB_BUTTON_MASK_1)) {
      move_ = {};
    } else if (Dragged(event.screen)) {
      const WindowMove handed = std::exchange(move_, {});
      // From the press's point, as the move began there: the window catches up with the pointer.
      handed.handOver(handed.window, handed.from);
    }
    return;
  }
  POINT point;
  if (HWND target = TargetOf(event, point)) {
    win32::QueueInputMessage(target, WM_MOUSEMOVE, KeysOf(event.state), PointParam(point));
  }
}

void PointerInput::Button(const PointerEvent& event, uint8_t button, bool pressed) {
  if (button >= 4) {
    if (pressed) {
      Wheel(event, button);
    }
    return;
  }
  if (button < 1) {
    return;
  }
  NoteCursor(event);
  if (button == 1) {
    // A window manager that took a move over keeps its release: the next press starts afresh.
    const bool endsNonClientPress = !pressed && nonClientPress_;
    nonClientPress_ = false;
    move_ = {};
    if (endsNonClientPress) {
      return;
    }
  }
  POINT point;
  HWND target = TargetOf(event, point);
  if (!target) {
    return;
  }
  if (button == 1 && pressed && PressOutsideClientArea(event, target)) {
    return;
  }
  WPARAM keys = KeysOf(event.state);
  keys = pressed ? (keys | ButtonKey(button)) : (keys & ~ButtonKey(button));
  const bool doubleClick =
      pressed && IsDoubleClick(event, button) && lastTarget_ == target && WantsDoubleClicks(target);
  win32::QueueInputMessage(target, ButtonMessage(button, pressed, doubleClick), keys, PointParam(point));
  if (pressed) {
    // A double click starts counting anew, so a third click is a single one.
    lastButton_ = doubleClick ? 0 : button;
    lastTarget_ = target;
    lastPoint_ = event.point;
    lastTime_ = event.time;
  }
}

bool PointerInput::PressOutsideClientArea(const PointerEvent& event, HWND target) {
  if (GetCapture() != nullptr) {
    return false;
  }
  const LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0, PointParam(event.screen));
  if (hit == HTCLIENT || hit == HTTRANSPARENT || hit == HTNOWHERE) {
    return false;
  }
  // A press on a window's scroll bar is followed by the window itself, which takes the capture: its release
  // is the window's. The window system takes the release of any other.
  nonClientPress_ = hit != HTVSCROLL && hit != HTHSCROLL;
  lastButton_ = 0;
  win32::QueueInputMessage(target, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), PointParam(event.screen));
  return true;
}

void PointerInput::FollowWithWindow(HWND window, POINT screenPoint) {
  RECT rect{};
  if (!nonClientPress_ || !GetWindowRect(window, &rect)) {
    return;
  }
  move_ = {window, screenPoint, POINT{rect.left, rect.top}, nullptr};
}

void PointerInput::HandOverOnDrag(HWND window, POINT screenPoint, HandOver handOver) {
  if (nonClientPress_) {
    move_ = {window, screenPoint, POINT{}, std::move(handOver)};
  }
}

bool PointerInput::Dragged(POINT screen) const {
  return std::abs(screen.x - move_.from.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
         std::abs(screen.y - move_.from.y) > GetSystemMetrics(SM_CYDRAG) / 2;
}

void PointerInput::MoveWindowWithPointer(POINT screen) const {
  SetWindowPos(move_.window, nullptr, move_.origin.x + screen.x - move_.from.x,
               move_.origin.y + screen.y - move_.from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool PointerInput::IsDoubleClick(const PointerEvent& event, uint8_t button) const {
  return button == lastButton_ && event.time - lastTime_ <= GetDoubleClickTime() &&
         std::abs(event.point.x - lastPoint_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(event.point.y - lastPoint_.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// The wheel turns the window under the pointer, as window::WheelAt does.
void PointerInput::Wheel(const PointerEvent& event, uint8_t button) {
  const bool horizontal = button >= 6;
  const int delta = (button == 4 || button == 7) ? kWheelStep : -kWheelStep;
  POINT point;
  HWND target = TargetOf(event, point);
  if (!target) {
    return;
  }
  POINT screen = event.point;
  ClientToScreen(event.topLevel, &screen);
  const WPARAM wParam =
      MAKEWPARAM(static_cast<WORD>(KeysOf(event.state)), static_cast<WORD>(static_cast<SHORT>(delta)));
  win32::QueueInputMessage(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, PointParam(screen));
}

}  // namespace x11
