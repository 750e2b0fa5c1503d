#include "app/object/AppCommands.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "app/object/AppCommandHosts.h"
#include "app/object/AppWindowCommands.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_AppCmds.h"
#include "app/object/Zm5_AppMaintenance.h"
#include "app/object/Zm5_AppSupport.h"
#include "browsercleanup/BrowserCleanupCommands.h"
#include "engine/interfaces/IZemroCore.h"
#include "firewall/FirewallCommands.h"
#include "notify/core/TrayWindowMessages.h"
#include "pages/homenetwork/HomeNetworkCommands.h"
#include "pages/shields/ProtectionCommands.h"
#include "sandbox/SandboxCommands.h"
#include "scan/ScanCommands.h"
#include "suite/util/CZemroUtil.h"
#include "tools/skipfast/SkipfastCommands.h"

namespace app {
namespace {

void StartService(ZmAppContext& context, ZmHtm_Command&) { context.Util().StartZemroService(1); }

void StopTunnelix(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->DisconnectTunnelix();
  }
}

// Posted, so the account is disconnected only after the message now being handled is done.
void UnpairDevice(ZmAppContext& context, ZmHtm_Command&) { context.PostToTrayWindow(WM_ZM_UNPAIR_DEVICE); }

void FixSystemTime(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->FixSystemTime();
  }
}

template <class Host>
void AddHostCommands(std::vector<AppCommandRow>& rows, ZmHostCommandTable<Host> table,
                     Host& (*hostOf)(AppCommandHosts& hosts)) {
  for (const ZmHostCommand<Host>& command : table) {
    rows.emplace_back(command.word, AppCommandRow::HostHandler([handler = command.handler, hostOf](
                                                                   AppCommandHosts& hosts, ZmHtm_Command& issued) {
                        handler(hostOf(hosts), issued);
                      }));
  }
}

std::vector<AppCommandRow> ComposeCommands() {
  std::vector<AppCommandRow> rows = {
      {u"start_service", &StartService},
      {u"reset_settings", &ResetSettings},
      {u"restart_computer", &RestartComputer},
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
      {u"load_chromium", &Zm5_App::LoadChromium},
      {u"account_disconnect", &Zm5_App::AccountDisconnect},
      {u"start_tunnelix", &StartTunnelix},
      {u"stop_tunnelix", &StopTunnelix},
      {u"show_dialog", &ShowDialog},
      {u"show_app_store_window", &ShowAppStoreWindow},
      {u"privacy_policy", &Zm5_App::OpenPrivacyPolicy},
      {u"open_ipm_url", &Zm5_App::OpenIpmUrl},
      {u"vps_details", &Zm5_App::ShowVpsDetails},
      {u"remote_content_screen", &Zm5_App::ShowRemoteContentScreen},
      {u"virus_details", &Zm5_App::ShowVirusDetails},
      {u"generate_vlab_report", &GenerateVirusLabReport},
      {u"browse_dir", &BrowseDir},
      {u"open_dir", &OpenDir},
      {u"open_certificates", &OpenCertificates},
      {u"show_tunnelix_icon", &Zm5_App::ShowTunnelixIcon},
      {u"export_certificate", &ExportCertificate},
      {u"pair_account_simple", &PairAccountSimple},
      {u"show_easter_egg", &ShowEasterEgg},
      {u"show_remote_toaster", &Zm5_App::ShowRemoteToaster},
      {u"install_product", &Zm5_App::InstallProduct},
      {u"help", &Zm5_App::Help},
      {u"unpair_device", &UnpairDevice},
      {u"generate_report_silent", &GenerateReportSilent},
      {u"chromium_nag", &Zm5_App::ShowBrowserDialog},
      {u"fix_system_time", &FixSystemTime},
      {u"show_offline_toaster", &Zm5_App::ShowOfflineToaster},
      {u"show_reputation", &ShowReputation},
      {u"write_ini", &WriteIni},
  };
  for (ZmAppCommandTable table : {ProtectionCommands(), FirewallCommands(), SandboxCommands(), ScanCommands(),
                                  HomeNetworkCommands(), SkipfastCommands(), BrowserCleanupCommands()}) {
    for (const ZmAppCommand& command : table) {
      rows.emplace_back(command.word, command.handler);
    }
  }
  AddHostCommands<FirewallCommandHost>(rows, FirewallHostCommands(),
                                       [](AppCommandHosts& hosts) -> FirewallCommandHost& { return hosts.firewall; });
  AddHostCommands<AppWindowCommandHost>(rows, AppWindowCommands(),
                                        [](AppCommandHosts& hosts) -> AppWindowCommandHost& { return hosts.windows; });
  AddHostCommands<ProgramUpdateCommandHost>(
      rows, ProgramUpdateCommands(), [](AppCommandHosts& hosts) -> ProgramUpdateCommandHost& { return hosts.updates; });
  return rows;
}

}  // namespace

void AppCommandRow::Run(Zm5_App& application, AppCommandHosts& hosts, ZmHtm_Command& command) const {
  if (handler_ != nullptr) {
    handler_(application, command);
  } else if (hostHandler_) {
    hostHandler_(hosts, command);
  } else if (member_ != nullptr) {
    (application.*member_)(command);
  } else {
    (application.*plainMember_)();
  }
}

AppCommandTable AppCommands() {
  static const std::vector<AppCommandRow> rows = ComposeCommands();
  return rows;
}

const AppCommandRow* FindAppCommand(AppCommandTable table, std::u16string_view word) {
  for (const AppCommandRow& command : table) {
    if (command.word == word) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace app
