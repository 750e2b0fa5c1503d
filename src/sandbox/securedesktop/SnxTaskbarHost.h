#pragma once

// What the safe-browsing desktop's taskbar asks of the running program beyond the application's context: the
// secure desktop's owner, the tray's window (never a taskbar item) and the confirmation of a program to pin.

#include "crt/WinTypes.h"

namespace sandbox {

class SecureDesktopShell;

class SnxTaskbarHost {
 public:
  virtual ~SnxTaskbarHost() = default;

  virtual SecureDesktopShell& SecureDesktop() = 0;
  // Null while the tray has no window.
  virtual HWND TrayWindow() = 0;
  // Asks the user, modally over the desktop window, whether to add a program to the taskbar: the answer (1: add).
  virtual INT_PTR ConfirmNewApplication() = 0;
};

}  // namespace sandbox
