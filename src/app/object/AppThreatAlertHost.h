#pragma once

// The threat handlers' host in the running program: the base library's shield names and language, and the
// tray window, which runs the settings-password prompt.

#include "crt/WinTypes.h"
#include "notify/alerts/ThreatAlertHost.h"

class AppThreatAlertHost final : public ThreatAlertHost {
 public:
  // `trayWindow` null: the tray is not up, so the prompt is not shown.
  explicit AppThreatAlertHost(HWND trayWindow) : trayWindow_(trayWindow) {}

  std::u16string ShieldDisplayName(LPCWSTR shield) override;
  DWORD BaseLanguage() override;
  std::u16string ModulePath() override;
  int32_t AskSettingsPassword(UINT area) override;

 private:
  HWND trayWindow_;
};
