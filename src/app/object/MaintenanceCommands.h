#pragma once

// The page commands that act on the computer or on the suite as a whole (restarting, repairing the network, the
// scan history, the boot-time scan and rescue-disc offers, the uninstallation, the settings' import and export),
// and those that deal with files and documents (the help, the mail shield's certificate, the INI values of the
// data folder). Argument 1 and 2 are the command's tokens after its word; each handler does nothing without what
// it needs (the engine, its parameters).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/ZmAppContext.h"

namespace app {

// restart_computer[:<reason>[:1]][(now=1)]; "now" 1 restarts at once, otherwise the reboot question decides.
void RestartComputer(ZmAppContext& context, ZmHtm_Command& command);
void FixNetworkStack(ZmAppContext& context, ZmHtm_Command& command);
void CleanScanHistory(ZmAppContext& context, ZmHtm_Command& command);
// Each offer is asked at most once at a time and never when the engine says it must not be offered.
void OfferBootTimeScan(ZmAppContext& context, ZmHtm_Command& command);
void OfferRescueDisk(ZmAppContext& context, ZmHtm_Command& command);
// Returns at once; the engine's uninstaller runs on a worker.
void Uninstall(ZmAppContext& context, ZmHtm_Command& command);
// The window that issued the import closes after the import dialog, whatever it answered.
void ImportSettings(ZmAppContext& context, ZmHtm_Command& command);
void ExportSettings(ZmAppContext& context, ZmHtm_Command& command);

void ExportCertificate(ZmAppContext& context, ZmHtm_Command& command);
// write_ini(file=stats|offers,section=...,key=...,value=...)
void WriteIni(ZmAppContext& context, ZmHtm_Command& command);

// The settings' reset, after the user's Yes.
void ResetSettings(ZmAppContext& context, ZmHtm_Command& command);
// Sends "close" to the HTML window a command came from, when that window still exists.
void CloseIssuingWindow(HWND window);

// start_service, restart_computer, fix_network_stack, fix_system_time, clean_scan_history, offer_boottime_scan,
// offer_rescuedisk, uninstall, import_settings, export_settings, reset_settings, export_certificate and write_ini.
ZmAppCommandTable MaintenanceCommands();

// The caller flags of the reboot question for restart_computer's argument 1 (null: none).
int32_t RestartReasonCode(const std::u16string* reason);
// The certificate as an RFC 7468 "CERTIFICATE" text: Base64 lines of 48 bytes each, every line ending in CR LF.
std::string PemCertificate(std::span<const BYTE> der);
// Page-given INI names: letters, digits, "_", "." and "-", at least one; values without CR or LF.
bool IsIniName(std::u16string_view name);
bool IsIniValue(std::u16string_view value);

}  // namespace app
