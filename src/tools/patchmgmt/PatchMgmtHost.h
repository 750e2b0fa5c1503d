#pragma once

// What the software updater's page behaviour asks of the application: the broadcast that makes every window
// redraw, the reconnect timer on the tray window, the user's update rights, the program's message box, and what
// the page shows beside its products: the template pool's snippets, the automatic-update setting and the offer.

#include <string>

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"
#include "tools/softwareupdater/UpdateDialogHost.h"

namespace patchmgmt {

// The software updater's application events: its product list was rebuilt, its products' states changed, and the
// software-health service's state or a software-updater setting changed.
inline constexpr AppEvent kProductsRebuilt = AppEvent{29};
inline constexpr AppEvent kProductStatesChanged = AppEvent{30};
inline constexpr AppEvent kSoftwareHealthChanged = AppEvent{31};

// The page's update dialog asks the same application.
class PatchMgmtHost : public UpdateDialogHost {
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
};

}  // namespace patchmgmt
