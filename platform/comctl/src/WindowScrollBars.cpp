// The scroll functions: the state of a window's own bars lives in a process-wide table (the window system
// keeps no state of this layer), the control's bar answers through its SBM_ messages.

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "ScrollState.h"
#include "WindowBarFrame.h"
#include "crt/LastError.h"
#include "win32/Win32.h"
#include "win32/WindowBars.h"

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
    use(bars_[window].states[static_cast<size_t>(bar)]);
    return true;
  }

  // Runs `use` on whether this layer last showed the bar (unset before it first decided), under the lock.
  template <typename Use>
  void WithShown(HWND window, int bar, Use use) {
    std::lock_guard guard(lock_);
    use(bars_[window].shown[static_cast<size_t>(bar)]);
  }

 private:
  struct WindowEntry {
    std::array<ScrollState, 2> states;
    std::array<std::optional<bool>, 2> shown;
  };

  // Window handles are never reused, so a dead entry only costs memory until the next call.
  void ForgetDestroyedWindows() {
    std::erase_if(bars_, [](const auto& entry) { return !IsWindow(entry.first); });
  }

  std::mutex lock_;
  std::map<HWND, WindowEntry> bars_;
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

// Shows the bar while it has something to scroll and hides it when it has nothing, unless asked to keep it
// (disabled at home); a change of either kind changes the window's frame.
// The change is judged against what this layer last made of the bar, not the style: a window that takes its bars
// away while its frame is measured (a skinned list) would otherwise have its frame changed, and be painted, at
// every row it gains.
void ShowAsNeeded(HWND window, int bar, bool scrolls, bool keepShown) {
  const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  bool shown = false;
  bool wanted = false;
  Bars().WithShown(window, bar, [&](std::optional<bool>& last) {
    shown = last.value_or((style & flag) != 0);
    wanted = scrolls || (shown && keepShown);
    last = wanted;
  });
  if (wanted == shown) {
    return;
  }
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(wanted ? style | flag : style & ~flag));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The bars are drawn and worked here, for the default procedure of every window.
[[maybe_unused]] const bool g_barHandlersRegistered = [] {
  win32::SetWindowBarHandlers({.paint = &PaintWindowBars, .press = &TrackWindowBarPress});
  return true;
}();

}  // namespace

ScrollState WindowBarState(HWND window, int bar) {
  ScrollState copy;
  Bars().With(window, bar, [&](const ScrollState& state) { copy = state; });
  return copy;
}

void SetWindowBarTrackPosition(HWND window, int bar, int position) {
  Bars().With(window, bar, [&](ScrollState& state) { state.SetTrackPosition(position); });
}

}  // namespace comctl

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) {
    return 0;
  }
  if (bar == SB_CTL) {
    return static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  }
  int position = 0;
  bool scrolls = false;
  const bool known = comctl::Bars().With(window, bar, [&](comctl::ScrollState& state) {
    position = state.Apply(*info);
    scrolls = state.Limit() > state.Minimum();
  });
  if (known) {
    comctl::ShowAsNeeded(window, bar, scrolls, (info->fMask & SIF_DISABLENOSCROLL) != 0);
  }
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
