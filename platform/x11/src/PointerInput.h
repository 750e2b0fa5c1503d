#pragma once

// The desktop's pointer as the layer's mouse input: motion, buttons, double clicks by the layer's
// double-click time and distance, and the wheel reach the window under the pointer (or the window holding
// the capture) as the home messages, in that window's client coordinates. The main button's press first asks
// the window what lies under the pointer (WM_NCHITTEST), as at home: a press outside the client area (the
// caption a page draws) is a non-client press, which the default procedure turns into a move. A move the
// window system does not take follows the pointer here until the button is released. UI thread only.

#include <cstdint>
#include <functional>

#include "crt/WinTypes.h"

namespace x11 {

struct PointerEvent {
  HWND topLevel = nullptr;
  // In the top-level window's client area.
  POINT point{};
  // X's button and modifier mask at the event (before it).
  uint16_t state = 0;
  // The server's time, in milliseconds.
  uint32_t time = 0;
  // On the screen.
  POINT screen{};
};

class PointerInput {
 public:
  void Move(const PointerEvent& event);
  // X buttons 1-3 are the left, middle and right ones; 4-7 turn the wheel.
  void Button(const PointerEvent& event, uint8_t button, bool pressed);
  // The window follows the pointer from `screenPoint` on until the main button is released.
  void FollowWithWindow(HWND window, POINT screenPoint);
  // Once the pointer is dragged from `screenPoint` with the main button still held, `handOver` gives the move
  // to the window system, as begun at `screenPoint`. A release before that moves nothing, as a click on a
  // caption at home: a move handed over after the release would follow the pointer until the next click.
  using HandOver = std::function<void(HWND window, POINT screenPoint)>;
  void HandOverOnDrag(HWND window, POINT screenPoint, HandOver handOver);

 private:
  // A main button's press outside the client area: queued as the non-client press; true when it was one.
  bool PressOutsideClientArea(const PointerEvent& event, HWND target);
  void MoveWindowWithPointer(POINT screen) const;
  // Whether the pointer went farther than a drag's least distance from where the move began.
  bool Dragged(POINT screen) const;
  bool IsDoubleClick(const PointerEvent& event, uint8_t button) const;
  void Wheel(const PointerEvent& event, uint8_t button);

  uint8_t lastButton_ = 0;
  HWND lastTarget_ = nullptr;
  POINT lastPoint_{};
  uint32_t lastTime_ = 0;
  // Its release is the end of a non-client press, not a client message.
  bool nonClientPress_ = false;
  struct WindowMove {
    HWND window = nullptr;
    POINT from{};
    POINT origin{};
    // Set while the window system is still to be given the move.
    HandOver handOver;
  };
  WindowMove move_;
};

}  // namespace x11
