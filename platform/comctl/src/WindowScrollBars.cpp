// The scroll functions: a window's own bars live in a process-wide table (windows have no frame to keep
// them in), the control's bar answers through its SBM_ messages.

#include <array>
#include <map>
#include <mutex>

#include "ScrollState.h"
#include "crt/LastError.h"
#include "win32/Win32.h"

namespace comctl {
namespace {

class WindowBars {
 public:
  // Runs `use` on the window's bar under the lock; false when the window or the bar is invalid.
  template <typename Use>
  bool With(HWND window, int bar, Use use) {
    if ((bar != SB_HORZ && bar != SB_VERT) || !IsWindow(window)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    std::lock_guard guard(lock_);
    ForgetDestroyedWindows();
    use(bars_[window][static_cast<size_t>(bar)]);
    return true;
  }

 private:
  // Window handles are never reused, so a dead entry only costs memory until the next call.
  void ForgetDestroyedWindows() {
    std::erase_if(bars_, [](const auto& entry) { return !IsWindow(entry.first); });
  }

  std::mutex lock_;
  std::map<HWND, std::array<ScrollState, 2>> bars_;
};

WindowBars& Bars() {
  static auto* bars = new WindowBars;
  return *bars;
}

void RedrawIf(HWND window, BOOL redraw) {
  if (redraw) {
    InvalidateRect(window, nullptr, TRUE);
  }
}

}  // namespace
}  // namespace comctl

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) {
    return 0;
  }
  if (bar == SB_CTL) {
    return static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  }
  int position = 0;
  comctl::Bars().With(window, bar, [&](comctl::ScrollState& state) { position = state.Apply(*info); });
  comctl::RedrawIf(window, redraw);
  return position;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (info == nullptr) {
    return FALSE;
  }
  if (bar == SB_CTL) {
    return SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
  }
  return comctl::Bars().With(window, bar, [&](const comctl::ScrollState& state) { state.Fill(*info); });
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (bar == SB_CTL) {
    return static_cast<int>(SendMessageW(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
  }
  int before = 0;
  comctl::Bars().With(window, bar, [&](comctl::ScrollState& state) { before = state.SetPosition(position); });
  comctl::RedrawIf(window, redraw);
  return before;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{.fMask = SIF_POS};
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  const SCROLLINFO info{.fMask = SIF_RANGE, .nMin = minimum, .nMax = maximum};
  if (bar != SB_CTL && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  SCROLLINFO info{.fMask = SIF_RANGE};
  if (minimum == nullptr || maximum == nullptr || !GetScrollInfo(window, bar, &info)) {
    return FALSE;
  }
  *minimum = info.nMin;
  *maximum = info.nMax;
  return TRUE;
}
