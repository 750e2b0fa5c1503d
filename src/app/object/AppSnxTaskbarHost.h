#pragma once

// The safe-browsing desktop taskbar's host in the running program: the application's secure desktop, the tray's
// window and the alert that confirms a program to pin.

#include "sandbox/securedesktop/SnxTaskbarHost.h"

class Zm5_App;

class AppSnxTaskbarHost final : public sandbox::SnxTaskbarHost {
 public:
  explicit AppSnxTaskbarHost(Zm5_App& app) : app_(app) {}

  sandbox::SecureDesktopShell& SecureDesktop() override;
  HWND TrayWindow() override;
  INT_PTR ConfirmNewApplication() override;

 private:
  Zm5_App& app_;
};
