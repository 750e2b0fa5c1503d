#pragma once

// The sandbox handlers' host in the running program: the base library's shield names, the task pool that
// reaches the user-interface thread through the tray window, and the application's popup manager.

#include "crt/WinTypes.h"
#include "notify/alerts/SandboxAlertHost.h"

class TaskPool;
class ZmPopupManager;

class AppSandboxAlertHost final : public SandboxAlertHost {
 public:
  // `trayWindow` null: the tray is not up, so no task is posted.
  AppSandboxAlertHost(TaskPool& tasks, ZmPopupManager& popups, HWND trayWindow)
      : tasks_(tasks), popups_(popups), trayWindow_(trayWindow) {}

  std::u16string ShieldDisplayName(LPCWSTR shield) override;
  bool PostGuiTask(std::function<void()> task) override;
  ZmToasterManager* Toasters() override;

 private:
  TaskPool& tasks_;
  ZmPopupManager& popups_;
  HWND trayWindow_;
};
