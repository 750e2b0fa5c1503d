#pragma once

// The application's own words that open a dialog, a frame or a page. Argument 1 and 2 are the command's tokens
// after its word.

#include "htmlui/ZmAppContext.h"

class FrameHost;
class NamedFrames;
class ZmApp;

namespace app {

// Modal dialogs without the application's own windows. show_dialog:<page>;
// show_app_store_window[:<address>[:<interstitial address>]]; the easter egg's browser dialog; the account page's
// rewards.
void ShowDialog(ZmAppContext& context, ZmHtm_Command& command);
void ShowAppStoreWindow(ZmAppContext& context, ZmHtm_Command& command);
void ShowEasterEgg(ZmAppContext& context, ZmHtm_Command& command);
void ShowReputation(ZmAppContext& context, ZmHtm_Command& command);
ZmAppCommandTable DialogCommands();

// What the words of the kept frames and the settings window act on, all of it owned by the application.
struct AppWindowCommandHost {
  ZmAppContext& context;
  // The framework's application: its open HTML windows and its main window.
  ZmApp& framework;
  NamedFrames& frames;
  // Handed to the frames the words make.
  FrameHost& frameHost;
};

// show_chest, show_scan_logs, show_network_connections, show_fw_logs, show_fw_app_rules[:<application GUID>]
// (behind the guest check and the firewall's settings password), the modal show_fw_cleanup[:<application GUID>],
// statistics, load_settings_page:<page> (the settings window closes), close_settings and open_update_page (the
// update page in the settings window when one is open, else in the main window). Each frame is titled from the
// language module.
ZmHostCommandTable<AppWindowCommandHost> AppWindowCommands();

}  // namespace app
