#pragma once

// What the handlers of the engine's updates, authorizations, messages and questions about the user interface's
// state need of the running application besides the tray.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class UiExtensionWake;
class ZmAppContext;

class UpdateAlertHost {
 public:
  virtual ~UpdateAlertHost() = default;

  // The HTML engine has its page pool.
  virtual bool HtmlReady() = 0;
  virtual std::u16string ModulePath() = 0;
  // The application's own context, whose broadcast reaches every page and the tray window.
  virtual ZmAppContext& Context() = 0;
  virtual bool IsPasswordProtected(UINT area) = 0;
  // The settings-password gate for that area, asked on the tray window's thread: 1 when the user may go on.
  virtual int32_t AskSettingsPassword(UINT area) = 0;
  // The system's own message box, for when the program's cannot be shown yet.
  virtual int SystemMessageBox(LPCWSTR text, UINT type) = 0;
  virtual bool IsComponentInstalled(LPCWSTR component) = 0;
  virtual bool IsScanRunning() = 0;
  // The UI-extension poller, woken to look for events at once.
  virtual UiExtensionWake& UiExtensions() = 0;
  // The main window reloads its page, when there is one.
  virtual void ReloadMainWindow() = 0;
  // Once the application is up and no reboot question is open, asks about the reboot the engine wants.
  virtual void AskReboot(bool force) = 0;
  // On the user-interface thread: the running-scan tracker looks again.
  virtual void RefreshRunningScan() = 0;
  // Tells the engine again which session it serves and reads the installed components anew.
  virtual void RefreshComponents() = 0;
};
