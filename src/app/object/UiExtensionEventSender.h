#pragma once

// How the UI-extension poller reaches the tray window: a synchronous private message carrying the event and the
// poller, answered on the UI thread.

#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"

namespace app {

// -1 while the tray has no window.
CUiExtensionEventsPoller::EventSender UiExtensionEventSender(CSystemTray& tray);

}  // namespace app
