#include <array>
#include <string>
#include <string_view>

#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/CriticalSectionLock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/TrayWindowMessages.h"
#include "suite/common/DepOs.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Waits.h"

namespace {

// Event codes of the application's broadcast.
constexpr WPARAM kEventTasksChanged = 1;
constexpr WPARAM kEventProtectionChanged = 7;
constexpr WPARAM kEventSkipfastBooted = 45;

constexpr const char16_t* kMobileSecurityWaitEvent = u"Local\\InstallMobileSecurityWaitEvent";
// How long the extensions have to answer: a first wait and the one behind the progress dialog.
constexpr DWORD kMobileSecurityAnswerWait = 1000 + 4000;
constexpr DWORD kOfferThreadExitWait = 5000;

// The handler's own word, then the command's positional arguments and parameters as the page wrote them,
// so the record shows both which handler ran and what it was given.
void RecordPendingCommand(std::string_view word, const ZmHtm_Command& command) {
  std::u16string arguments;
  const auto& tokens = command.Tokens();
  for (size_t index = 2; index < tokens.size(); ++index) {
    arguments += u':' + tokens[index];
  }
  if (!command.Params().empty()) {
    std::u16string separator = u"(";
    for (const auto& [key, value] : command.Params()) {
      arguments += separator + key + u'=' + value;
      separator = u",";
    }
    arguments += u')';
  }
  app::RecordPendingStep(std::string(word) + crt::Utf16ToUtf8(arguments));
}

}  // namespace

// Without the window there is nobody to act on the message; a null window would make it a thread message.
void Zm5_App::PostToTrayWindow(UINT message) {
  if (const HWND tray = systemTray_.GetSafeHwnd()) {
    PostMessageW(tray, message, 0, 0);
  }
}

bool Zm5_App::runCommand(ZmHtm_Command& command) {
  struct Entry {
    std::u16string_view word;
    void (Zm5_App::*handler)(ZmHtm_Command&);
  };
  // The pages' vocabulary; matched exactly, in this order.
  static constexpr std::array<Entry, 90> kCommands{{
      {u"start_service", &Zm5_App::CmdStartService},
      {u"reset_settings", &Zm5_App::CmdResetSettings},
      {u"reset_sandmoor", &Zm5_App::CmdResetSandmoor},
      {u"switch_to_sandmoor", &Zm5_App::CmdSwitchToSandmoor},
      {u"statistics", &Zm5_App::CmdStatistics},
      {u"restart_computer", &Zm5_App::CmdRestartComputer},
      {u"auto_update_on", &Zm5_App::CmdAutoUpdateOn},
      {u"fix_unprotected", &Zm5_App::CmdFixUnprotected},
      {u"shields_on", &Zm5_App::CmdShieldsOn},
      {u"shield_on", &Zm5_App::CmdShieldOn},
      {u"self_defense_on", &Zm5_App::CmdSelfDefenseOn},
      {u"set_network_lock", &Zm5_App::CmdSetNetworkLock},
      {u"set_silent_mode", &Zm5_App::CmdSetSilentMode},
      {u"fw_on", &Zm5_App::CmdFwOn},
      {u"set_fw_mode", &Zm5_App::CmdSetFwMode},
      {u"show_nagscreen", &Zm5_App::CmdShowNagscreen},
      {u"overlay_screen", &Zm5_App::CmdOverlayScreen},
      {u"launch_chrome", &Zm5_App::CmdLaunchChrome},
      {u"install_chrome", &Zm5_App::CmdInstallChrome},
      {u"fix_network_stack", &Zm5_App::CmdFixNetworkStack},
      {u"open_url", &Zm5_App::CmdOpenUrl},
      {u"import_settings", &Zm5_App::CmdImportSettings},
      {u"export_settings", &Zm5_App::CmdExportSettings},
      {u"clean_scan_history", &Zm5_App::CmdCleanScanHistory},
      {u"twitter", &Zm5_App::CmdTwitter},
      {u"offer_boottime_scan", &Zm5_App::CmdOfferBoottimeScan},
      {u"offer_rescuedisk", &Zm5_App::CmdOfferRescuedisk},
      {u"uninstall", &Zm5_App::CmdUninstall},
      {u"snx_delete_contents", &Zm5_App::CmdSnxDeleteContents},
      {u"snx_storage_mount", &Zm5_App::CmdSnxStorageMount},
      {u"load_chromium", &Zm5_App::CmdLoadChromium},
      {u"account_disconnect", &Zm5_App::CmdAccountDisconnect},
      {u"start_tunnelix", &Zm5_App::CmdStartTunnelix},
      {u"stop_tunnelix", &Zm5_App::CmdStopTunnelix},
      {u"snx_storage_unmount", &Zm5_App::CmdSnxStorageUnmount},
      {u"show_dialog", &Zm5_App::CmdShowDialog},
      {u"show_network_connections", &Zm5_App::CmdShowNetworkConnections},
      {u"show_chest", &Zm5_App::CmdShowChest},
      {u"show_scan_logs", &Zm5_App::CmdShowScanLogs},
      {u"show_fw_logs", &Zm5_App::CmdShowFwLogs},
      {u"show_fw_app_rules", &Zm5_App::CmdShowFwAppRules},
      {u"show_app_store_window", &Zm5_App::CmdShowAppStoreWindow},
      {u"show_fw_cleanup", &Zm5_App::CmdShowFwCleanup},
      {u"install_language", &Zm5_App::CmdInstallLanguage},
      {u"privacy_policy", &Zm5_App::CmdPrivacyPolicy},
      {u"open_ipm_url", &Zm5_App::CmdOpenIpmUrl},
      {u"vps_details", &Zm5_App::CmdVpsDetails},
      {u"remote_content_screen", &Zm5_App::CmdRemoteContentScreen},
      {u"virus_details", &Zm5_App::CmdVirusDetails},
      {u"generate_vlab_report", &Zm5_App::CmdGenerateVlabReport},
      {u"browse_dir", &Zm5_App::CmdBrowseDir},
      {u"open_dir", &Zm5_App::CmdOpenDir},
      {u"open_certificates", &Zm5_App::CmdOpenCertificates},
      {u"start_browser_cleanup", &Zm5_App::CmdStartBrowserCleanup},
      {u"show_tunnelix_icon", &Zm5_App::CmdShowTunnelixIcon},
      {u"export_certificate", &Zm5_App::CmdExportCertificate},
      {u"start_scan", &Zm5_App::CmdStartScan},
      {u"smart_scan", &Zm5_App::CmdSmartScan},
      {u"update_program", &Zm5_App::CmdUpdateProgram},
      {u"update_program_or_show_intersititial", &Zm5_App::CmdUpdateProgramOrShowIntersititial},
      {u"load_settings_page", &Zm5_App::CmdLoadSettingsPage},
      {u"close_settings", &Zm5_App::CmdCloseSettings},
      {u"skipfast_start_scan", &Zm5_App::CmdSkipfastStartScan},
      {u"skipfast_clean", &Zm5_App::CmdSkipfastClean},
      {u"skipfast_boot", &Zm5_App::CmdSkipfastBoot},
      {u"skipfast_create_hdd", &Zm5_App::CmdSkipfastCreateHdd},
      {u"skipfast_create_cd", &Zm5_App::CmdSkipfastCreateCd},
      {u"skipfast_create_usb", &Zm5_App::CmdSkipfastCreateUsb},
      {u"pair_account_simple", &Zm5_App::CmdPairAccountSimple},
      {u"skipfast_login", &Zm5_App::CmdSkipfastLogin},
      {u"install_mobile_security", &Zm5_App::CmdInstallMobileSecurity},
      {u"show_easter_egg", &Zm5_App::CmdShowEasterEgg},
      {u"install_from_url", &Zm5_App::CmdInstallFromUrl},
      {u"install_dropbox", &Zm5_App::CmdInstallDropbox},
      {u"show_remote_toaster", &Zm5_App::CmdShowRemoteToaster},
      {u"hns_start_scan", &Zm5_App::CmdHnsStartScan},
      {u"hns_stop_scan", &Zm5_App::CmdHnsStopScan},
      {u"install_product", &Zm5_App::CmdInstallProduct},
      {u"help", &Zm5_App::CmdHelp},
      {u"unpair_device", &Zm5_App::CmdUnpairDevice},
      {u"generate_report_silent", &Zm5_App::CmdGenerateReportSilent},
      {u"chromium_nag", &Zm5_App::CmdChromiumNag},
      {u"fix_system_time", &Zm5_App::CmdFixSystemTime},
      {u"show_offline_toaster", &Zm5_App::CmdShowOfflineToaster},
      {u"hns_set_network", &Zm5_App::CmdHnsSetNetwork},
      {u"start_secure_dns", &Zm5_App::CmdStartSecureDns},
      {u"stop_secure_dns", &Zm5_App::CmdStopSecureDns},
      {u"show_reputation", &Zm5_App::CmdShowReputation},
      {u"open_update_page", &Zm5_App::CmdOpenUpdatePage},
      {u"write_ini", &Zm5_App::CmdWriteIni},
  }};
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  for (const Entry& entry : kCommands) {
    if (entry.word == *word) {
      (this->*entry.handler)(command);
      return true;
    }
  }
  return false;
}

void Zm5_App::CmdStartService(ZmHtm_Command&) { util_.StartZemroService(1); }
void Zm5_App::CmdResetSettings(ZmHtm_Command& command) { RecordPendingCommand("reset_settings", command); }
void Zm5_App::CmdResetSandmoor(ZmHtm_Command& command) { RecordPendingCommand("reset_sandmoor", command); }
void Zm5_App::CmdSwitchToSandmoor(ZmHtm_Command&) { PostToTrayWindow(WM_ZM_SANDMOOR_BROWSER); }
void Zm5_App::CmdStatistics(ZmHtm_Command& command) { RecordPendingCommand("statistics", command); }
void Zm5_App::CmdRestartComputer(ZmHtm_Command& command) { RecordPendingCommand("restart_computer", command); }
void Zm5_App::CmdAutoUpdateOn(ZmHtm_Command&) {
  if (IZemroCore* core = Core()) {
    core->SetPropertyString(u"zemrocfg://zemro5/Common/VPSUpdate", u"Auto");
  }
}
void Zm5_App::CmdFixUnprotected(ZmHtm_Command& command) { RecordPendingCommand("fix_unprotected", command); }
void Zm5_App::CmdShieldsOn(ZmHtm_Command& command) { RecordPendingCommand("shields_on", command); }
void Zm5_App::CmdShieldOn(ZmHtm_Command& command) { RecordPendingCommand("shield_on", command); }
void Zm5_App::CmdSelfDefenseOn(ZmHtm_Command&) {
  if (IZemroCore* core = Core()) {
    core->SetPropertyInt(u"zemrocfg://zemro5/SelfDefense/SelfDefense", 1);
    BroadcastNotification(kEventProtectionChanged, 0);
  }
}
void Zm5_App::CmdSetNetworkLock(ZmHtm_Command& command) { RecordPendingCommand("set_network_lock", command); }
void Zm5_App::CmdSetSilentMode(ZmHtm_Command& command) { RecordPendingCommand("set_silent_mode", command); }
void Zm5_App::CmdFwOn(ZmHtm_Command& command) { RecordPendingCommand("fw_on", command); }
void Zm5_App::CmdSetFwMode(ZmHtm_Command& command) { RecordPendingCommand("set_fw_mode", command); }
void Zm5_App::CmdShowNagscreen(ZmHtm_Command& command) { RecordPendingCommand("show_nagscreen", command); }
void Zm5_App::CmdOverlayScreen(ZmHtm_Command& command) { RecordPendingCommand("overlay_screen", command); }
void Zm5_App::CmdLaunchChrome(ZmHtm_Command& command) { RecordPendingCommand("launch_chrome", command); }
void Zm5_App::CmdInstallChrome(ZmHtm_Command& command) { RecordPendingCommand("install_chrome", command); }
void Zm5_App::CmdFixNetworkStack(ZmHtm_Command& command) { RecordPendingCommand("fix_network_stack", command); }
void Zm5_App::CmdOpenUrl(ZmHtm_Command& command) { RecordPendingCommand("open_url", command); }
void Zm5_App::CmdImportSettings(ZmHtm_Command& command) { RecordPendingCommand("import_settings", command); }
void Zm5_App::CmdExportSettings(ZmHtm_Command& command) { RecordPendingCommand("export_settings", command); }
void Zm5_App::CmdCleanScanHistory(ZmHtm_Command& command) { RecordPendingCommand("clean_scan_history", command); }
void Zm5_App::CmdTwitter(ZmHtm_Command& command) { RecordPendingCommand("twitter", command); }
void Zm5_App::CmdOfferBoottimeScan(ZmHtm_Command& command) { RecordPendingCommand("offer_boottime_scan", command); }
void Zm5_App::CmdOfferRescuedisk(ZmHtm_Command& command) { RecordPendingCommand("offer_rescuedisk", command); }
void Zm5_App::CmdUninstall(ZmHtm_Command& command) { RecordPendingCommand("uninstall", command); }
void Zm5_App::CmdSnxDeleteContents(ZmHtm_Command& command) { RecordPendingCommand("snx_delete_contents", command); }
void Zm5_App::CmdSnxStorageMount(ZmHtm_Command& command) { RecordPendingCommand("snx_storage_mount", command); }
void Zm5_App::CmdLoadChromium(ZmHtm_Command& command) { RecordPendingCommand("load_chromium", command); }
void Zm5_App::CmdAccountDisconnect(ZmHtm_Command& command) { RecordPendingCommand("account_disconnect", command); }
void Zm5_App::CmdStartTunnelix(ZmHtm_Command& command) { RecordPendingCommand("start_tunnelix", command); }
void Zm5_App::CmdStopTunnelix(ZmHtm_Command&) {
  if (IZemroCore* core = Core()) {
    core->DisconnectTunnelix();
  }
}
void Zm5_App::CmdSnxStorageUnmount(ZmHtm_Command&) {
  if (IZemroCore* core = Core()) {
    core->UnmountSandboxStorage(0);
  }
}
void Zm5_App::CmdShowDialog(ZmHtm_Command& command) { RecordPendingCommand("show_dialog", command); }
void Zm5_App::CmdShowNetworkConnections(ZmHtm_Command& command) {
  RecordPendingCommand("show_network_connections", command);
}
void Zm5_App::CmdShowChest(ZmHtm_Command& command) { RecordPendingCommand("show_chest", command); }
void Zm5_App::CmdShowScanLogs(ZmHtm_Command& command) { RecordPendingCommand("show_scan_logs", command); }
void Zm5_App::CmdShowFwLogs(ZmHtm_Command& command) { RecordPendingCommand("show_fw_logs", command); }
void Zm5_App::CmdShowFwAppRules(ZmHtm_Command& command) { RecordPendingCommand("show_fw_app_rules", command); }
void Zm5_App::CmdShowAppStoreWindow(ZmHtm_Command& command) { RecordPendingCommand("show_app_store_window", command); }
void Zm5_App::CmdShowFwCleanup(ZmHtm_Command& command) { RecordPendingCommand("show_fw_cleanup", command); }
void Zm5_App::CmdInstallLanguage(ZmHtm_Command& command) { RecordPendingCommand("install_language", command); }
void Zm5_App::CmdPrivacyPolicy(ZmHtm_Command& command) { RecordPendingCommand("privacy_policy", command); }
void Zm5_App::CmdOpenIpmUrl(ZmHtm_Command& command) { RecordPendingCommand("open_ipm_url", command); }
void Zm5_App::CmdVpsDetails(ZmHtm_Command& command) { RecordPendingCommand("vps_details", command); }
void Zm5_App::CmdRemoteContentScreen(ZmHtm_Command& command) { RecordPendingCommand("remote_content_screen", command); }
void Zm5_App::CmdVirusDetails(ZmHtm_Command& command) { RecordPendingCommand("virus_details", command); }
void Zm5_App::CmdGenerateVlabReport(ZmHtm_Command& command) { RecordPendingCommand("generate_vlab_report", command); }
void Zm5_App::CmdBrowseDir(ZmHtm_Command& command) { RecordPendingCommand("browse_dir", command); }
void Zm5_App::CmdOpenDir(ZmHtm_Command& command) { RecordPendingCommand("open_dir", command); }
void Zm5_App::CmdOpenCertificates(ZmHtm_Command& command) { RecordPendingCommand("open_certificates", command); }
void Zm5_App::CmdStartBrowserCleanup(ZmHtm_Command& command) { RecordPendingCommand("start_browser_cleanup", command); }
void Zm5_App::CmdShowTunnelixIcon(ZmHtm_Command& command) { RecordPendingCommand("show_tunnelix_icon", command); }
void Zm5_App::CmdExportCertificate(ZmHtm_Command& command) { RecordPendingCommand("export_certificate", command); }
void Zm5_App::CmdStartScan(ZmHtm_Command& command) { RecordPendingCommand("start_scan", command); }
void Zm5_App::CmdSmartScan(ZmHtm_Command& command) { RecordPendingCommand("smart_scan", command); }
void Zm5_App::CmdUpdateProgram(ZmHtm_Command& command) { RecordPendingCommand("update_program", command); }
void Zm5_App::CmdUpdateProgramOrShowIntersititial(ZmHtm_Command& command) {
  RecordPendingCommand("update_program_or_show_intersititial", command);
}
void Zm5_App::CmdLoadSettingsPage(ZmHtm_Command& command) { RecordPendingCommand("load_settings_page", command); }
void Zm5_App::CmdCloseSettings(ZmHtm_Command& command) { RecordPendingCommand("close_settings", command); }
void Zm5_App::CmdSkipfastStartScan(ZmHtm_Command&) {
  IZemroCore* core = Core();
  if (core != nullptr && core->StartSkipfastScan() == ERROR_SUCCESS) {
    BroadcastNotification(kEventTasksChanged, 0);
  }
}
void Zm5_App::CmdSkipfastClean(ZmHtm_Command& command) { RecordPendingCommand("skipfast_clean", command); }
void Zm5_App::CmdSkipfastBoot(ZmHtm_Command& command) { RecordPendingCommand("skipfast_boot", command); }
void Zm5_App::CmdSkipfastCreateHdd(ZmHtm_Command&) {
  IZemroCore* core = Core();
  if (core != nullptr && core->CreateSkipfastHdd() == ERROR_SUCCESS) {
    BroadcastNotification(kEventTasksChanged, 0);
    BroadcastNotification(kEventSkipfastBooted, 0);
  }
}
void Zm5_App::CmdSkipfastCreateCd(ZmHtm_Command& command) { RecordPendingCommand("skipfast_create_cd", command); }
void Zm5_App::CmdSkipfastCreateUsb(ZmHtm_Command& command) { RecordPendingCommand("skipfast_create_usb", command); }
void Zm5_App::CmdPairAccountSimple(ZmHtm_Command& command) { RecordPendingCommand("pair_account_simple", command); }
void Zm5_App::CmdSkipfastLogin(ZmHtm_Command& command) { RecordPendingCommand("skipfast_login", command); }
void Zm5_App::CmdInstallMobileSecurity(ZmHtm_Command&) {
  // The handle is stored under the lock the thread takes to clear it, so a thread that ends at once cannot
  // clear it before it is there.
  CriticalSectionLock guard(appLock_);
  if (mobileSecurityThread_ == nullptr) {
    mobileSecurityThread_ = dep_osBeginThread(&Zm5_App::InstallMobileSecurityThread, nullptr);
  }
}

bool Zm5_App::MobileSecurityCheckRunning() {
  CriticalSectionLock guard(appLock_);
  return mobileSecurityThread_ != nullptr;
}

// Until the offer check comes, the thread waits for the extensions' answer as the check does, then ends.
DWORD Zm5_App::InstallMobileSecurityThread(void*) {
  auto* app = dynamic_cast<Zm5_App*>(AfxGetApp());
  if (app == nullptr) {
    return ERROR_INVALID_FUNCTION;
  }
  app::RecordPendingStep("InstallMobileSecurityThread");
  if (HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, kMobileSecurityWaitEvent)) {
    WaitForSingleObject(answered, kMobileSecurityAnswerWait);
    CloseHandle(answered);
  }
  app->EndMobileSecurityThread();
  return ERROR_SUCCESS;
}

// The thread closes its own handle as it ends, so the wait is on a copy taken under the lock it clears it under.
void Zm5_App::WaitForOfferThread() {
  HANDLE thread = nullptr;
  {
    CriticalSectionLock guard(appLock_);
    if (mobileSecurityThread_ == nullptr ||
        !DuplicateHandle(GetCurrentProcess(), mobileSecurityThread_, GetCurrentProcess(), &thread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return;
    }
  }
  dep_osWaitForThread(thread, kOfferThreadExitWait);
  dep_osCloseThread(thread);
}

void Zm5_App::EndMobileSecurityThread() {
  CriticalSectionLock guard(appLock_);
  dep_osCloseThread(mobileSecurityThread_);
  mobileSecurityThread_ = nullptr;
}

bool Zm5_App::RunUiExtensionCommand(ZmHtm_Command& command) {
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  std::u16string arguments;
  const auto& tokens = command.Tokens();
  for (size_t index = 2; index < tokens.size(); ++index) {
    arguments += tokens[index] + u'\t';
  }
  uiExtensions_.RunCommandAsync(word->c_str(), arguments.c_str());
  return true;
}
void Zm5_App::CmdShowEasterEgg(ZmHtm_Command& command) { RecordPendingCommand("show_easter_egg", command); }
void Zm5_App::CmdInstallFromUrl(ZmHtm_Command& command) { RecordPendingCommand("install_from_url", command); }
void Zm5_App::CmdInstallDropbox(ZmHtm_Command& command) { RecordPendingCommand("install_dropbox", command); }
void Zm5_App::CmdShowRemoteToaster(ZmHtm_Command& command) { RecordPendingCommand("show_remote_toaster", command); }
void Zm5_App::CmdHnsStartScan(ZmHtm_Command& command) { RecordPendingCommand("hns_start_scan", command); }
void Zm5_App::CmdHnsStopScan(ZmHtm_Command&) {
  if (IZemroCore* core = Core()) {
    core->StopHomeNetworkScan();
  }
}
void Zm5_App::CmdInstallProduct(ZmHtm_Command& command) { RecordPendingCommand("install_product", command); }
void Zm5_App::CmdHelp(ZmHtm_Command& command) { RecordPendingCommand("help", command); }
// Posted, so the account is disconnected only after the message now being handled is done.
void Zm5_App::CmdUnpairDevice(ZmHtm_Command&) { PostToTrayWindow(WM_ZM_UNPAIR_DEVICE); }
void Zm5_App::CmdGenerateReportSilent(ZmHtm_Command& command) {
  RecordPendingCommand("generate_report_silent", command);
}
void Zm5_App::CmdChromiumNag(ZmHtm_Command& command) { RecordPendingCommand("chromium_nag", command); }
void Zm5_App::CmdFixSystemTime(ZmHtm_Command&) {
  if (IZemroCore* core = Core()) {
    core->FixSystemTime();
  }
}
void Zm5_App::CmdShowOfflineToaster(ZmHtm_Command& command) { RecordPendingCommand("show_offline_toaster", command); }
void Zm5_App::CmdHnsSetNetwork(ZmHtm_Command& command) { RecordPendingCommand("hns_set_network", command); }
void Zm5_App::CmdStartSecureDns(ZmHtm_Command& command) { RecordPendingCommand("start_secure_dns", command); }
void Zm5_App::CmdStopSecureDns(ZmHtm_Command& command) { RecordPendingCommand("stop_secure_dns", command); }
void Zm5_App::CmdShowReputation(ZmHtm_Command& command) { RecordPendingCommand("show_reputation", command); }
void Zm5_App::CmdOpenUpdatePage(ZmHtm_Command& command) { RecordPendingCommand("open_update_page", command); }
void Zm5_App::CmdWriteIni(ZmHtm_Command& command) { RecordPendingCommand("write_ini", command); }
