#pragma once

// Whether the user is busy with something a popup must not interrupt: the shell's own notification state where
// the system answers it, else a search for a window of the foreground application covering its monitor. The
// lookups are made once per detector; the program keeps one detector for the whole run, which the UI thread and
// the UI-extension poller share.

#include <atomic>
#include <mutex>

#include "crt/WinTypes.h"
#include "shell/Taskbar.h"
#include "win32/Display.h"

class FullscreenDetector {
 public:
  bool IsPresentationOrFullscreen();
  HWND FindFullscreenWindow();

 private:
  using ShellQuery = HRESULT (*)(QUERY_USER_NOTIFICATION_STATE* state);
  using MonitorFromWindowFunction = HMONITOR (*)(HWND, DWORD);
  using GetMonitorInfoFunction = BOOL (*)(HMONITOR, MONITORINFO*);

  void ResolveShellQuery();
  void ResolveMonitorApi();
  static BOOL CheckTopLevelWindow(HWND window, LPARAM found);
  HMONITOR MonitorOf(HWND window) const;
  bool IsFullscreenWindow(HMONITOR monitor, HWND window) const;
  RECT GetMonitorRect(HMONITOR monitor) const;
  static bool IsInForegroundFamily(HWND window);
  static bool IsDesktopShellWindow(HWND window);

  std::once_flag resolvedShellQuery_;
  ShellQuery shellQuery_ = nullptr;
  std::once_flag monitorApiReady_;
  MonitorFromWindowFunction monitorFromWindow_ = nullptr;
  GetMonitorInfoFunction getMonitorInfo_ = nullptr;
  HWND desktopWindow_ = nullptr;
  std::atomic<HWND> lastFullscreenWindow_ = nullptr;
};

// The program's detector, made on first use.
bool IsPresentationOrFullscreen();
