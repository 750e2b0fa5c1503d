/*
 * Describes one screen as a plain value and declares the Windows calls and index constants for
 * asking about metrics, DPI and monitors. CurrentDisplay hands out the value and SetDisplay
 * replaces it. ScopedDisplay wraps that pair for a block of code, so nested scopes have to end in
 * reverse order or an older display comes back.
 */
#pragma once

// The screen the windows live on: its size, work area and DPI, which tests may change.

#include "crt/WinTypes.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

namespace win32 {

struct Display {
  int screenWidth = 1920;
  int screenHeight = 1080;
  // Independent of the two sizes above: the default keeps 40 of the 1080 rows out of the work
  // area, and changing screenHeight alone leaves bottom at 1040.
  RECT workArea{0, 0, 1920, 1040};
  // 96 DPI is 100% scaling on Windows, so 144 means 150%.
  UINT dpi = 96;
};

// Returns a copy; edits to it take effect only through SetDisplay.
Display CurrentDisplay();
void SetDisplay(const Display& display);

// Sets a display for its lifetime and puts the previous one back.
class ScopedDisplay {
 public:
  explicit ScopedDisplay(const Display& display);
  ~ScopedDisplay();
  // A copy would restore previous_ a second time, possibly over a newer display.
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;

 private:
  Display previous_;
};

}  // namespace win32

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CLEANBOOT = 67;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
inline constexpr int SM_REMOTESESSION = 0x1000;

inline constexpr UINT SPI_GETWORKAREA = 0x0030;

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

int GetSystemMetrics(int index);
// The longest time between the clicks of a double click, in milliseconds (the home default).
UINT GetDoubleClickTime();
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
UINT GetDpiForSystem();
UINT GetDpiForWindow(HWND window);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
