/*
 * Asks the tray for its window at each call, keeping no handle.
 */
#include "app/object/AppFirewallCommandHost.h"

#include "notify/core/CSystemTray.h"

HWND AppFirewallCommandHost::QuestionOwner() const { return tray_.GetSafeHwnd(); }
