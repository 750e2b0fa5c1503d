#pragma once

// TrackMouseEvent's watch, one per thread as the thread's windows get the pointer: WM_MOUSELEAVE when mouse
// input goes to another window than the tracked one, WM_MOUSEHOVER once the pointer rested within the
// hover rectangle for the hover time on the project clock. As at home either message ends its tracking.
// The functions that keep it are declared with the queue's others in SharedState.h.

#include <cstdint>

#include "crt/Clock.h"
#include "crt/WinTypes.h"

namespace win32::detail {

struct MouseTracking {
  // The window the thread's last mouse message went to, where the pointer is as far as the thread knows.
  HWND pointerWindow = nullptr;
  POINT pointerPoint{};
  HWND window = nullptr;
  DWORD flags = 0;
  UINT hoverTime = 0;
  POINT hoverPoint{};
  uint64_t hoverDue = crt::kNoDeadline;
};

}  // namespace win32::detail
