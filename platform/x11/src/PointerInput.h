#pragma once

// The desktop's pointer as the layer's mouse input: motion, buttons, double clicks by the layer's
// double-click time and distance, and the wheel reach the window under the pointer (or the window holding
// the capture) as the home messages, in that window's client coordinates. UI thread only.

#include <cstdint>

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
};

class PointerInput {
 public:
  void Move(const PointerEvent& event);
  // X buttons 1-3 are the left, middle and right ones; 4-7 turn the wheel.
  void Button(const PointerEvent& event, uint8_t button, bool pressed);

 private:
  bool IsDoubleClick(const PointerEvent& event, uint8_t button) const;
  void Wheel(const PointerEvent& event, uint8_t button);

  uint8_t lastButton_ = 0;
  HWND lastTarget_ = nullptr;
  POINT lastPoint_{};
  uint32_t lastTime_ = 0;
};

}  // namespace x11
