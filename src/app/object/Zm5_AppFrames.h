#pragma once

// The page commands that open a window, a dialog or a page: the frames the application keeps by name, the
// statistics window, the embedded-browser dialogs, the settings window's pages and the VPN's tray icon. Argument 1
// and 2 are the command's tokens after its word; each handler does nothing without the application object.

#include "htmlui/ZmAppContext.h"

namespace app {

// The frames kept by name, each titled from the language module.
void ShowChest(ZmAppContext& context, ZmHtm_Command& command);
void ShowScanLogs(ZmAppContext& context, ZmHtm_Command& command);
void ShowNetworkConnections(ZmAppContext& context, ZmHtm_Command& command);
void ShowFirewallLogs(ZmAppContext& context, ZmHtm_Command& command);
// show_fw_app_rules[:<application GUID>], behind the guest check and the settings password.
void ShowFirewallAppRules(ZmAppContext& context, ZmHtm_Command& command);
void ShowStatistics(ZmAppContext& context, ZmHtm_Command& command);

// Modal dialogs. show_dialog:<page>; show_fw_cleanup[:<application GUID>];
// show_app_store_window[:<address>[:<interstitial address>]].
void ShowDialog(ZmAppContext& context, ZmHtm_Command& command);
void ShowFirewallCleanup(ZmAppContext& context, ZmHtm_Command& command);
void ShowAppStoreWindow(ZmAppContext& context, ZmHtm_Command& command);
void ShowEasterEgg(ZmAppContext& context, ZmHtm_Command& command);

// The settings window and the pages of the main window.
void LoadSettingsPage(ZmAppContext& context, ZmHtm_Command& command);
void CloseSettings(ZmAppContext& context, ZmHtm_Command& command);
void OpenUpdatePage(ZmAppContext& context, ZmHtm_Command& command);
void ShowReputation(ZmAppContext& context, ZmHtm_Command& command);

// show_tunnelix_icon[:0]: "0" hides the VPN's icon, anything else shows it with the VPN's state.
void ShowTunnelixIcon(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
