#pragma once

// The page commands that open a dialog or a page without the application's own windows: plain dialogs, the app
// store and the easter egg's browser dialogs, and the account page's rewards. Argument
// 1 and 2 are the command's tokens after its word.

#include "htmlui/ZmAppContext.h"

namespace app {

// Modal dialogs. show_dialog:<page>; show_app_store_window[:<address>[:<interstitial address>]].
void ShowDialog(ZmAppContext& context, ZmHtm_Command& command);
void ShowAppStoreWindow(ZmAppContext& context, ZmHtm_Command& command);
void ShowEasterEgg(ZmAppContext& context, ZmHtm_Command& command);

void ShowReputation(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
