/*
 * Describes a single simulated monitor and answers metric, work area, DPI and monitor queries from
 * it. The description is one Display value behind a lock, which callers copy out and replace as a
 * whole. The size of the virtual screen can be overridden separately and follows the screen
 * otherwise. Two scope classes swap in test or temporary values and put the former ones back when
 * they end.
 */
#include "win32/Display.h"

#include <atomic>
#include <mutex>

#include "crt/LastError.h"
#include "win32/MinimizedMetrics.h"
#include "win32/OsFacts.h"
#include "win32/VirtualScreen.h"
#include "win32/Win32Errors.h"

namespace win32 {

namespace {

std::mutex g_lock;
Display g_display;
// Negative: the screen's size.
std::atomic<int> g_virtualWidth = -1;
std::atomic<int> g_virtualHeight = -1;

int VirtualWidth(const Display& display) {
  // Read once into a local, so the value tested is the value returned even if another thread
  // changes it in between.
  const int width = g_virtualWidth;
  return width >= 0 ? width : display.screenWidth;
}

int VirtualHeight(const Display& display) {
  const int height = g_virtualHeight;
  return height >= 0 ? height : display.screenHeight;
}

}  // namespace

Display CurrentDisplay() {
  std::lock_guard guard(g_lock);
  return g_display;
}

void SetDisplay(const Display& display) {
  std::lock_guard guard(g_lock);
  g_display = display;
}

// Scopes have to end in the reverse order of their start, since each one puts back the display it
// found.
ScopedDisplay::ScopedDisplay(const Display& display) : previous_(CurrentDisplay()) { SetDisplay(display); }

ScopedDisplay::~ScopedDisplay() { SetDisplay(previous_); }

// A negative size makes that direction follow the screen again. The exchange stores the new value
// and fetches the old one in a single step.
ScopedVirtualScreen::ScopedVirtualScreen(int width, int height)
    : previousWidth_(g_virtualWidth.exchange(width)), previousHeight_(g_virtualHeight.exchange(height)) {}

ScopedVirtualScreen::~ScopedVirtualScreen() {
  g_virtualWidth = previousWidth_;
  g_virtualHeight = previousHeight_;
}

}  // namespace win32

namespace {

// A fixed handle that is only compared and never dereferenced.
HMONITOR ThePrimaryMonitor() { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001)); }

}  // namespace

int GetSystemMetrics(int index) {
  auto display = win32::CurrentDisplay();
  // Whole-number division: 144 dpi gives 1 and 192 gives 2. Below 96 it gives 0, which the border
  // metrics raise to 1.
  int scaledBorder = static_cast<int>(display.dpi / 96);
  switch (index) {
    case SM_CXSCREEN:
      return display.screenWidth;
    case SM_CYSCREEN:
      return display.screenHeight;
    case SM_CXVIRTUALSCREEN:
      return win32::VirtualWidth(display);
    case SM_CYVIRTUALSCREEN:
      return win32::VirtualHeight(display);
    case SM_CXFULLSCREEN:
      return display.workArea.right - display.workArea.left;
    case SM_CYFULLSCREEN:
      return display.workArea.bottom - display.workArea.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      // Multiplying before dividing keeps the fractional scales: at 144 dpi this is 2448 / 96 =
      // 25, while dividing first would leave 17.
      return static_cast<int>(17 * display.dpi / 96);
    case SM_CYCAPTION:
      return static_cast<int>(23 * display.dpi / 96);
    case SM_CXBORDER:
    case SM_CYBORDER:
      return scaledBorder > 0 ? scaledBorder : 1;
    case SM_CXICON:
    case SM_CYICON:
      return static_cast<int>(32 * display.dpi / 96);
    case SM_CXSMICON:
    case SM_CYSMICON:
      return static_cast<int>(16 * display.dpi / 96);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      // These distances stay at 4 at every DPI.
      return 4;
    case SM_CMONITORS:
      return 1;
    case SM_REMOTESESSION:
      return win32::CurrentOsFacts().remoteSession ? 1 : 0;
    case SM_CLEANBOOT:
      return win32::CurrentOsFacts().cleanBoot;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT winIni) {
  // Null is refused before the action is looked at, so no branch below has to check it.
  if (!pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (action == SPI_GETMINIMIZEDMETRICS || action == SPI_SETMINIMIZEDMETRICS) {
    return win32::detail::MinimizedMetricsRequest(action, static_cast<MINIMIZEDMETRICS*>(pvParam), winIni);
  }
  if (action != SPI_GETWORKAREA && action != SPI_SETWORKAREA) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Setting the work area works on a copy of the whole display, because SetDisplay replaces every
  // field and the screen size and DPI must be kept.
  win32::Display display = win32::CurrentDisplay();
  if (action == SPI_GETWORKAREA) {
    *static_cast<RECT*>(pvParam) = display.workArea;
    return TRUE;
  }
  display.workArea = *static_cast<const RECT*>(pvParam);
  win32::SetDisplay(display);
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

UINT GetDpiForSystem() { return win32::CurrentDisplay().dpi; }

UINT GetDpiForWindow(HWND) { return win32::CurrentDisplay().dpi; }

HMONITOR MonitorFromWindow(HWND, DWORD) { return ThePrimaryMonitor(); }

HMONITOR MonitorFromPoint(POINT, DWORD) { return ThePrimaryMonitor(); }

HMONITOR MonitorFromRect(const RECT*, DWORD) { return ThePrimaryMonitor(); }

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != ThePrimaryMonitor() || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto display = win32::CurrentDisplay();
  // The monitor starts at the origin, so its right and bottom edges equal the screen's width and
  // height.
  info->rcMonitor = RECT{0, 0, display.screenWidth, display.screenHeight};
  info->rcWork = display.workArea;
  info->dwFlags = 1;  // MONITORINFOF_PRIMARY
  return TRUE;
}
