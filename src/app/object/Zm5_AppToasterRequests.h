#pragma once

// The page commands by which a page or a remote-content script shows a toaster; both go through the tray window,
// which hands them to the popup manager. Each does nothing without the application object and its tray window.

#include "htmlui/ZmAppContext.h"

namespace app {

// show_remote_toaster(element=…, type=…): the tray's answer is the command's result "return".
void ShowRemoteToaster(ZmAppContext& context, ZmHtm_Command& command);
// show_offline_toaster(message=<Base64, "=" possibly written "%3D">): the message shows as text, never as markup.
void ShowOfflineToaster(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
