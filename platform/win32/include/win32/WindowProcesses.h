#pragma once

// Windows a test attributes to another process (a browser, the shell): GetWindowThreadProcessId then
// answers that process's id, as if the window were its.

#include "crt/WinTypes.h"

namespace win32 {

// The process a window is attributed to, or 0 for the windows of this process.
DWORD AttributedProcessOf(HWND window);

class ScopedWindowProcess {
 public:
  ScopedWindowProcess(HWND window, DWORD processId);
  ~ScopedWindowProcess();
  ScopedWindowProcess(const ScopedWindowProcess&) = delete;
  ScopedWindowProcess& operator=(const ScopedWindowProcess&) = delete;

 private:
  HWND window_;
};

}  // namespace win32
