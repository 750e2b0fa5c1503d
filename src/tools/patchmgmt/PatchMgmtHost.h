#pragma once

// What the software updater's page behaviour asks of the application: the broadcast that makes every window
// redraw, the reconnect timer on the tray window, the user's update rights, the program's message box, what the
// page shows beside its products (the template pool's snippets, the automatic-update setting and the offer), and
// what its commands and update toasters use: the engine's settings, the settings-password gate, the popup
// manager and the tray window, the usage tracking and the main window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "tools/softwareupdater/UpdateDialogHost.h"

class ZmPopupMessageParams;
class ZmToasterFactory;

namespace patchmgmt {

// What the application answers or does for the page beyond its own objects; the page's update dialog takes its
// texts from here too.
class PatchMgmtActions : public UpdateDialogTexts {
 public:
  // Starts the tray window's reconnect timer (ReconnectTimerProc) with `elapse` milliseconds; from any thread.
  virtual void StartReconnectTimer(UINT elapse) = 0;
  // Whether the user may update programs installed for every user.
  virtual bool HasUpdateRights() = 0;
  // Shows the language module's string in the program's message box of `type`; answers the button pressed.
  virtual int ShowMessage(UINT stringId, UINT type) = 0;
  // The inner HTML of the template pool's element as UTF-8; false, `html` untouched, when the pool has none.
  virtual bool PoolHtml(const char16_t* id, std::string& html) = 0;
  // Whether the software-health service installs updates by itself; false without the engine.
  virtual bool IsAutoUpdateOn() = 0;
  // Whether the page may offer the partner's browser.
  virtual bool ShouldShowChromeOffer() = 0;
  // Whether the settings password guards the area.
  virtual bool IsPasswordProtected(UINT area) = 0;
  // Asks for the settings password when it guards the area; true only when the operation may go on.
  virtual bool AskSettingsPassword(UINT area) = 0;
  // Adds a callback that the popup manager runs at each of its housekeeping ticks, on the UI thread; nothing
  // without the popup manager.
  virtual void AddPopupTimerCallback(std::function<void()> callback) = 0;
  // The shared factory of popups with a child frame, which show remote content.
  virtual std::shared_ptr<ZmToasterFactory> PopupWithChildFrameFactory() = 0;
  // Whether an open popup carries the owner id.
  virtual bool IsPopupOpen(int32_t ownerId) = 0;
  // Sends the request to the tray window, which shows or queues it on its own thread; nothing without the tray
  // window. The request is the caller's again when this returns.
  virtual void ShowToaster(ZmPopupMessageParams& request) = 0;
  virtual void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                          const std::u16string& label) = 0;
};

// The dialog's objects (the application's context gives the page the engine, the full-screen check, the broadcast
// and the main window too) and the page's own actions.
struct PatchMgmtHost : UpdateDialogHost {
  PatchMgmtActions& actions;
};

}  // namespace patchmgmt
