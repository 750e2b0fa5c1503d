#include "app/object/AppCommands.h"

#include <array>

#include "app/object/ProtectionCommands.h"
#include "app/object/RecordedCommand.h"
#include "app/object/Zm5_App.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "notify/TrayWindowMessages.h"
#include "suite/util/CZemroUtil.h"

namespace app {
namespace {

// Event codes of the application's broadcast.
constexpr WPARAM kEventTasksChanged = 1;
constexpr WPARAM kEventProtectionChanged = 7;
constexpr WPARAM kEventSkipfastBooted = 45;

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
    context.BroadcastNotification(kEventProtectionChanged, 0);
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
    context.BroadcastNotification(kEventTasksChanged, 0);
  }
}

void CreateSkipfastHdd(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core != nullptr && core->CreateSkipfastHdd() == ERROR_SUCCESS) {
    context.BroadcastNotification(kEventTasksChanged, 0);
    context.BroadcastNotification(kEventSkipfastBooted, 0);
  }
}

// The check's thread belongs to the application object, which waits for it at exit.
void InstallMobileSecurity(ZmAppContext& context, ZmHtm_Command&) {
  if (auto* application = dynamic_cast<Zm5_App*>(&context)) {
    application->StartMobileSecurityCheck();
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

constexpr std::array<ZmAppCommand, 90> kCommands{{
    {u"start_service", &StartService},
    {u"reset_settings", &RecordCommand},
    {u"reset_sandmoor", &RecordCommand},
    {u"switch_to_sandmoor", &SwitchToSandmoor},
    {u"statistics", &RecordCommand},
    {u"restart_computer", &RecordCommand},
    {u"auto_update_on", &AutoUpdateOn},
    {u"fix_unprotected", &FixUnprotected},
    {u"shields_on", &ShieldsOn},
    {u"shield_on", &ShieldOn},
    {u"self_defense_on", &SelfDefenseOn},
    {u"set_network_lock", &SetNetworkLock},
    {u"set_silent_mode", &SetSilentModeCommand},
    {u"fw_on", &FirewallOn},
    {u"set_fw_mode", &SetFirewallMode},
    {u"show_nagscreen", &RecordCommand},
    {u"overlay_screen", &RecordCommand},
    {u"launch_chrome", &RecordCommand},
    {u"install_chrome", &RecordCommand},
    {u"fix_network_stack", &RecordCommand},
    {u"open_url", &RecordCommand},
    {u"import_settings", &RecordCommand},
    {u"export_settings", &RecordCommand},
    {u"clean_scan_history", &RecordCommand},
    {u"twitter", &RecordCommand},
    {u"offer_boottime_scan", &RecordCommand},
    {u"offer_rescuedisk", &RecordCommand},
    {u"uninstall", &RecordCommand},
    {u"snx_delete_contents", &RecordCommand},
    {u"snx_storage_mount", &RecordCommand},
    {u"load_chromium", &RecordCommand},
    {u"account_disconnect", &RecordCommand},
    {u"start_tunnelix", &RecordCommand},
    {u"stop_tunnelix", &StopTunnelix},
    {u"snx_storage_unmount", &UnmountSandboxStorage},
    {u"show_dialog", &RecordCommand},
    {u"show_network_connections", &RecordCommand},
    {u"show_chest", &RecordCommand},
    {u"show_scan_logs", &RecordCommand},
    {u"show_fw_logs", &RecordCommand},
    {u"show_fw_app_rules", &RecordCommand},
    {u"show_app_store_window", &RecordCommand},
    {u"show_fw_cleanup", &RecordCommand},
    {u"install_language", &RecordCommand},
    {u"privacy_policy", &RecordCommand},
    {u"open_ipm_url", &RecordCommand},
    {u"vps_details", &RecordCommand},
    {u"remote_content_screen", &RecordCommand},
    {u"virus_details", &RecordCommand},
    {u"generate_vlab_report", &RecordCommand},
    {u"browse_dir", &RecordCommand},
    {u"open_dir", &RecordCommand},
    {u"open_certificates", &RecordCommand},
    {u"start_browser_cleanup", &RecordCommand},
    {u"show_tunnelix_icon", &RecordCommand},
    {u"export_certificate", &RecordCommand},
    {u"start_scan", &RecordCommand},
    {u"smart_scan", &RecordCommand},
    {u"update_program", &RecordCommand},
    {u"update_program_or_show_intersititial", &RecordCommand},
    {u"load_settings_page", &RecordCommand},
    {u"close_settings", &RecordCommand},
    {u"skipfast_start_scan", &StartSkipfastScan},
    {u"skipfast_clean", &RecordCommand},
    {u"skipfast_boot", &RecordCommand},
    {u"skipfast_create_hdd", &CreateSkipfastHdd},
    {u"skipfast_create_cd", &RecordCommand},
    {u"skipfast_create_usb", &RecordCommand},
    {u"pair_account_simple", &RecordCommand},
    {u"skipfast_login", &RecordCommand},
    {u"install_mobile_security", &InstallMobileSecurity},
    {u"show_easter_egg", &RecordCommand},
    {u"install_from_url", &RecordCommand},
    {u"install_dropbox", &RecordCommand},
    {u"show_remote_toaster", &RecordCommand},
    {u"hns_start_scan", &RecordCommand},
    {u"hns_stop_scan", &StopHomeNetworkScan},
    {u"install_product", &RecordCommand},
    {u"help", &RecordCommand},
    {u"unpair_device", &UnpairDevice},
    {u"generate_report_silent", &RecordCommand},
    {u"chromium_nag", &RecordCommand},
    {u"fix_system_time", &FixSystemTime},
    {u"show_offline_toaster", &RecordCommand},
    {u"hns_set_network", &RecordCommand},
    {u"start_secure_dns", &RecordCommand},
    {u"stop_secure_dns", &RecordCommand},
    {u"show_reputation", &RecordCommand},
    {u"open_update_page", &RecordCommand},
    {u"write_ini", &RecordCommand},
}};

}  // namespace

ZmAppCommandTable AppCommands() { return kCommands; }

const ZmAppCommand* FindAppCommand(ZmAppCommandTable table, std::u16string_view word) {
  for (const ZmAppCommand& command : table) {
    if (command.word == word) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace app
