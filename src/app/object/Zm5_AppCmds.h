#pragma once

// The page commands of the feature pages that act on one engine object or on the page itself: the sandbox, the
// VPN, the account, folders, the certificate of a blocked connection, the browser clean-up, the clean-up
// service and account pairing, scans, the home network, secure DNS and the resets. Argument 1 and 2 are the
// command's tokens after its word; each handler does nothing without what it needs (the engine, a source
// element).

#include <string>

#include "htmlui/ZmAppContext.h"

namespace app {

// Sandbox and VPN.
void DeleteSandboxContents(ZmAppContext& context, ZmHtm_Command& command);
void MountSandboxStorage(ZmAppContext& context, ZmHtm_Command& command);
// start_tunnelix[:<server id>]; without an id, the stored preferred server.
void StartTunnelix(ZmAppContext& context, ZmHtm_Command& command);
// The account's properties are emptied and the source element follows its "show_when"; the application reloads
// its main window's page after.
void DisconnectAccount(ZmAppContext& context, ZmHtm_Command& command);

// Folders and certificates.
void BrowseDir(ZmAppContext& context, ZmHtm_Command& command);
void OpenDir(ZmAppContext& context, ZmHtm_Command& command);
void OpenCertificates(ZmAppContext& context, ZmHtm_Command& command);
// The folder open_dir shows for an element's text: the text when it names an existing folder, else the part
// before its last "\" or "/", else nothing. So a file's path gives its folder, and Explorer never runs a file.
std::u16string FolderToOpen(const std::u16string& text);

// start_browser_cleanup[:cleanup][:<browser>]
void StartBrowserCleanup(ZmAppContext& context, ZmHtm_Command& command);

// The clean-up service and account pairing.
void SkipfastClean(ZmAppContext& context, ZmHtm_Command& command);
void SkipfastBoot(ZmAppContext& context, ZmHtm_Command& command);
void SkipfastCreateCd(ZmAppContext& context, ZmHtm_Command& command);
void SkipfastCreateUsb(ZmAppContext& context, ZmHtm_Command& command);
void SkipfastLogin(ZmAppContext& context, ZmHtm_Command& command);
void PairAccountSimple(ZmAppContext& context, ZmHtm_Command& command);

// Scans, the home network and secure DNS.
// start_scan[:<task image>], "quick" when absent; "folder" asks for the folders first.
void StartScan(ZmAppContext& context, ZmHtm_Command& command);
void SmartScan(ZmAppContext& context, ZmHtm_Command& command);
void HomeNetworkStartScan(ZmAppContext& context, ZmHtm_Command& command);
void HomeNetworkSetNetwork(ZmAppContext& context, ZmHtm_Command& command);
void StartSecureDns(ZmAppContext& context, ZmHtm_Command& command);
void StopSecureDns(ZmAppContext& context, ZmHtm_Command& command);

// Sends "close" to the HTML window a command came from, when that window still exists.
void CloseIssuingWindow(HWND window);

// The resets, each after the user's Yes.
void ResetSettings(ZmAppContext& context, ZmHtm_Command& command);
void ResetSandmoor(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
