/*
 * Builds the record kept for an announced app-bar. The request is copied whole, then its rectangle
 * and edge are replaced with values taken from the owner window, so what the program sent in those
 * fields has no effect.
 */
#include "sandbox/securedesktop/CAppBar.h"

#include <cstdlib>

#include "win32/Display.h"
#include "win32/Window.h"

namespace sandbox {

CAppBar::CAppBar(HWND owner, const AppBarData& request, bool autoHide)
    : record_(request), owner_(owner), autoHide_(autoHide) {
  RECT rect{};
  GetWindowRect(owner, &rect);
  record_.left = rect.left;
  record_.top = rect.top;
  record_.right = rect.right;
  record_.bottom = rect.bottom;
  record_.edge = kEdgeBottom;
  MONITORINFO monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
    record_.edge = NearestEdge(rect, monitor.rcMonitor);
  }
}

// A bar across the foot of a 1920 by 1080 monitor, from 0,1040 to 1920,1080, has distances left 0,
// top 1040, right 0 and bottom 0. Left and right tie, so neither wins, and the last comparison
// gives bottom.
uint32_t CAppBar::NearestEdge(const RECT& rect, const RECT& monitor) {
  const long left = std::labs(static_cast<long>(rect.left) - monitor.left);
  const long top = std::labs(static_cast<long>(rect.top) - monitor.top);
  const long right = std::labs(static_cast<long>(monitor.right) - rect.right);
  const long bottom = std::labs(static_cast<long>(monitor.bottom) - rect.bottom);
  if (left < top && left < right && left < bottom) {
    return kEdgeLeft;
  }
  if (right < left && right < top && right < bottom) {
    return kEdgeRight;
  }
  return top < bottom ? kEdgeTop : kEdgeBottom;
}

}  // namespace sandbox
