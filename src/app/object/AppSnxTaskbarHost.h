#pragma once

// The safe-browsing desktop taskbar's host in the running program: the application's secure desktop, the tray's
// window and the alert that confirms a program to pin.

#include "sandbox/securedesktop/SnxTaskbarHost.h"

class CSystemTray;
class ZmAppContext;

class AppSnxTaskbarHost final : public sandbox::SnxTaskbarHost {
 public:
  AppSnxTaskbarHost(ZmAppContext& context, sandbox::SecureDesktopShell& secureDesktop, CSystemTray& tray)
      : context_(context), secureDesktop_(secureDesktop), tray_(tray) {}

  sandbox::SecureDesktopShell& SecureDesktop() override;
  HWND TrayWindow() override;
  INT_PTR ConfirmNewApplication() override;

 private:
  ZmAppContext& context_;
  sandbox::SecureDesktopShell& secureDesktop_;
  CSystemTray& tray_;
};
