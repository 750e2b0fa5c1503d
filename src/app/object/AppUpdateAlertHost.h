#pragma once

// The update and message handlers' host in the running program: the context's broadcast, engine, product state
// and reboot question, the page pool's readiness, the running-scan tracker, the UI-extension poller, the main
// window, and the tray window, which runs the settings-password prompt and takes the tasks for the
// user-interface thread.

#include <functional>

#include "crt/WinTypes.h"
#include "notify/alerts/UpdateAlertHost.h"

class CUiExtensionEventsPoller;
class RunningScanTracker;
class ZmAppContext;
class Zm5_MainWnd;
struct HtmlSetupState;

class AppUpdateAlertHost final : public UpdateAlertHost {
 public:
  // What the host is made from besides the context; `mainWindow` null while there is none, `trayWindow` null
  // while the tray is not up, `commandLine` the program's own, which the engine is told with the session.
  struct Parts {
    const HtmlSetupState& html;
    RunningScanTracker& scans;
    CUiExtensionEventsPoller& uiExtensions;
    Zm5_MainWnd* mainWindow;
    LPCWSTR commandLine;
    HWND trayWindow;
  };

  AppUpdateAlertHost(ZmAppContext& context, const Parts& parts) : context_(context), parts_(parts) {}

  bool HtmlReady() override;
  std::u16string ModulePath() override;
  ZmAppContext& Context() override { return context_; }
  bool IsPasswordProtected(UINT area) override;
  int32_t AskSettingsPassword(UINT area) override;
  int SystemMessageBox(LPCWSTR text, UINT type) override;
  bool IsComponentInstalled(LPCWSTR component) override;
  bool IsScanRunning() override;
  UiExtensionWake& UiExtensions() override;
  void ReloadMainWindow() override;
  void AskReboot(bool force) override;
  void RefreshRunningScan() override;
  void RefreshComponents() override;

 private:
  bool PostGuiTask(std::function<void()> task);

  ZmAppContext& context_;
  Parts parts_;
};
