#pragma once

// What the software updater's page behaviour asks of the application: the broadcast that makes every window
// redraw, the reconnect timer on the tray window, the user's update rights and the program's message box.

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"

namespace patchmgmt {

// The software updater's application events: its product list was rebuilt, its products' states changed, and the
// software-health service's state or a software-updater setting changed.
inline constexpr AppEvent kProductsRebuilt = AppEvent{29};
inline constexpr AppEvent kProductStatesChanged = AppEvent{30};
inline constexpr AppEvent kSoftwareHealthChanged = AppEvent{31};

class PatchMgmtHost {
 public:
  virtual ~PatchMgmtHost() = default;

  // Posts the code to every HTML window and the tray window; from any thread, returns at once.
  virtual void Broadcast(AppEvent event) = 0;
  // Starts the tray window's reconnect timer (ReconnectTimerProc) with `elapse` milliseconds; from any thread.
  virtual void StartReconnectTimer(UINT elapse) = 0;
  // Whether the user may update programs installed for every user.
  virtual bool HasUpdateRights() = 0;
  // Shows the language module's string in the program's message box of `type`; answers the button pressed.
  virtual int ShowMessage(UINT stringId, UINT type) = 0;
};

}  // namespace patchmgmt
