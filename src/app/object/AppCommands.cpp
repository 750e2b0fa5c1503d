#include "app/object/AppCommands.h"

#include <array>

#include "app/object/ProtectionCommands.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_AppCmds.h"
#include "app/object/Zm5_AppFrames.h"
#include "app/object/Zm5_AppMaintenance.h"
#include "app/object/Zm5_AppSupport.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "notify/core/TrayWindowMessages.h"
#include "suite/util/CZemroUtil.h"

namespace app {
namespace {

void StartService(ZmAppContext& context, ZmHtm_Command&) { context.Util().StartZemroService(1); }

void SwitchToSandmoor(ZmAppContext& context, ZmHtm_Command&) { context.PostToTrayWindow(WM_ZM_SANDMOOR_BROWSER); }

void AutoUpdateOn(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->SetPropertyString(settings_keys::kVirusDefinitionsUpdate, u"Auto");
  }
}

void SelfDefenseOn(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->SetPropertyInt(settings_keys::kSelfDefense, 1);
    context.BroadcastNotification(AppEvent::kProtectionChanged, 0);
  }
}

void StopTunnelix(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->DisconnectTunnelix();
  }
}

void UnmountSandboxStorage(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->UnmountSandboxStorage(0);
  }
}

void StartSkipfastScan(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core != nullptr && core->StartSkipfastScan() == ERROR_SUCCESS) {
    context.BroadcastNotification(AppEvent::kTasksChanged, 0);
  }
}

void CreateSkipfastHdd(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core != nullptr && core->CreateSkipfastHdd() == ERROR_SUCCESS) {
    context.BroadcastNotification(AppEvent::kTasksChanged, 0);
    context.BroadcastNotification(AppEvent::kSkipfastBooted, 0);
  }
}

void StopHomeNetworkScan(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->StopHomeNetworkScan();
  }
}

// Posted, so the account is disconnected only after the message now being handled is done.
void UnpairDevice(ZmAppContext& context, ZmHtm_Command&) { context.PostToTrayWindow(WM_ZM_UNPAIR_DEVICE); }

void FixSystemTime(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->FixSystemTime();
  }
}

constexpr std::array<AppCommandRow, 90> kCommands{{
    {u"start_service", &StartService},
    {u"reset_settings", &ResetSettings},
    {u"reset_sandmoor", &ResetSandmoor},
    {u"switch_to_sandmoor", &SwitchToSandmoor},
    {u"statistics", &Zm5_App::ShowStatistics},
    {u"restart_computer", &RestartComputer},
    {u"auto_update_on", &AutoUpdateOn},
    {u"fix_unprotected", &FixUnprotected},
    {u"shields_on", &ShieldsOn},
    {u"shield_on", &ShieldOn},
    {u"self_defense_on", &SelfDefenseOn},
    {u"set_network_lock", &SetNetworkLock},
    {u"set_silent_mode", &SetSilentModeCommand},
    {u"fw_on", &FirewallOn},
    {u"set_fw_mode", &Zm5_App::SetFirewallMode},
    {u"show_nagscreen", &Zm5_App::ShowNagScreen},
    {u"overlay_screen", &Zm5_App::ShowOverlayScreen},
    {u"launch_chrome", &Zm5_App::LaunchChrome},
    {u"install_chrome", &Zm5_App::InstallChrome},
    {u"fix_network_stack", &FixNetworkStack},
    {u"open_url", &Zm5_App::OpenUrlCommand},
    {u"import_settings", &ImportSettings},
    {u"export_settings", &ExportSettings},
    {u"clean_scan_history", &CleanScanHistory},
    {u"twitter", &Zm5_App::ShareOnTwitter},
    {u"offer_boottime_scan", &OfferBootTimeScan},
    {u"offer_rescuedisk", &OfferRescueDisk},
    {u"uninstall", &Uninstall},
    {u"snx_delete_contents", &DeleteSandboxContents},
    {u"snx_storage_mount", &MountSandboxStorage},
    {u"load_chromium", &Zm5_App::LoadChromium},
    {u"account_disconnect", &Zm5_App::AccountDisconnect},
    {u"start_tunnelix", &StartTunnelix},
    {u"stop_tunnelix", &StopTunnelix},
    {u"snx_storage_unmount", &UnmountSandboxStorage},
    {u"show_dialog", &ShowDialog},
    {u"show_network_connections", &Zm5_App::ShowNetworkConnections},
    {u"show_chest", &Zm5_App::ShowChest},
    {u"show_scan_logs", &Zm5_App::ShowScanLogs},
    {u"show_fw_logs", &Zm5_App::ShowFirewallLogs},
    {u"show_fw_app_rules", &Zm5_App::ShowFirewallAppRules},
    {u"show_app_store_window", &ShowAppStoreWindow},
    {u"show_fw_cleanup", &Zm5_App::ShowFirewallCleanup},
    {u"install_language", &Zm5_App::InstallLanguageCommand},
    {u"privacy_policy", &Zm5_App::OpenPrivacyPolicy},
    {u"open_ipm_url", &Zm5_App::OpenIpmUrl},
    {u"vps_details", &Zm5_App::ShowVpsDetails},
    {u"remote_content_screen", &Zm5_App::ShowRemoteContentScreen},
    {u"virus_details", &Zm5_App::ShowVirusDetails},
    {u"generate_vlab_report", &GenerateVirusLabReport},
    {u"browse_dir", &BrowseDir},
    {u"open_dir", &OpenDir},
    {u"open_certificates", &OpenCertificates},
    {u"start_browser_cleanup", &StartBrowserCleanup},
    {u"show_tunnelix_icon", &Zm5_App::ShowTunnelixIcon},
    {u"export_certificate", &ExportCertificate},
    {u"start_scan", &StartScan},
    {u"smart_scan", &SmartScan},
    {u"update_program", &Zm5_App::UpdateProgram},
    {u"update_program_or_show_intersititial", &Zm5_App::UpdateProgramOrShowInterstitial},
    {u"load_settings_page", &Zm5_App::LoadSettingsPage},
    {u"close_settings", &Zm5_App::CloseSettings},
    {u"skipfast_start_scan", &StartSkipfastScan},
    {u"skipfast_clean", &SkipfastClean},
    {u"skipfast_boot", &SkipfastBoot},
    {u"skipfast_create_hdd", &CreateSkipfastHdd},
    {u"skipfast_create_cd", &SkipfastCreateCd},
    {u"skipfast_create_usb", &SkipfastCreateUsb},
    {u"pair_account_simple", &PairAccountSimple},
    {u"skipfast_login", &SkipfastLogin},
    {u"install_mobile_security", &Zm5_App::StartMobileSecurityCheck},
    {u"show_easter_egg", &ShowEasterEgg},
    {u"install_from_url", &Zm5_App::InstallFromUrlCommand},
    {u"install_dropbox", &Zm5_App::InstallDropbox},
    {u"show_remote_toaster", &Zm5_App::ShowRemoteToaster},
    {u"hns_start_scan", &HomeNetworkStartScan},
    {u"hns_stop_scan", &StopHomeNetworkScan},
    {u"install_product", &Zm5_App::InstallProduct},
    {u"help", &Zm5_App::Help},
    {u"unpair_device", &UnpairDevice},
    {u"generate_report_silent", &GenerateReportSilent},
    {u"chromium_nag", &Zm5_App::ShowBrowserDialog},
    {u"fix_system_time", &FixSystemTime},
    {u"show_offline_toaster", &Zm5_App::ShowOfflineToaster},
    {u"hns_set_network", &HomeNetworkSetNetwork},
    {u"start_secure_dns", &StartSecureDns},
    {u"stop_secure_dns", &StopSecureDns},
    {u"show_reputation", &ShowReputation},
    {u"open_update_page", &Zm5_App::OpenUpdatePage},
    {u"write_ini", &WriteIni},
}};

}  // namespace

void AppCommandRow::Run(Zm5_App& application, ZmHtm_Command& command) const {
  if (handler_ != nullptr) {
    handler_(application, command);
  } else if (member_ != nullptr) {
    (application.*member_)(command);
  } else {
    (application.*plainMember_)();
  }
}

AppCommandTable AppCommands() { return kCommands; }

const AppCommandRow* FindAppCommand(AppCommandTable table, std::u16string_view word) {
  for (const AppCommandRow& command : table) {
    if (command.word == word) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace app
