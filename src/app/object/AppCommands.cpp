#include "app/object/AppCommands.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "app/object/AppCommandHosts.h"
#include "app/object/AppWindowCommands.h"
#include "app/object/TunnelixCommands.h"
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
      {u"fix_network_stack", &FixNetworkStack},
      {u"import_settings", &ImportSettings},
      {u"export_settings", &ExportSettings},
      {u"clean_scan_history", &CleanScanHistory},
      {u"offer_boottime_scan", &OfferBootTimeScan},
      {u"offer_rescuedisk", &OfferRescueDisk},
      {u"uninstall", &Uninstall},
      {u"show_dialog", &ShowDialog},
      {u"show_app_store_window", &ShowAppStoreWindow},
      {u"install_language", &Zm5_App::InstallLanguageCommand},
      {u"generate_vlab_report", &GenerateVirusLabReport},
      {u"browse_dir", &BrowseDir},
      {u"open_dir", &OpenDir},
      {u"open_certificates", &OpenCertificates},
      {u"export_certificate", &ExportCertificate},
      {u"update_program", &Zm5_App::UpdateProgram},
      {u"update_program_or_show_intersititial", &Zm5_App::UpdateProgramOrShowInterstitial},
      {u"install_mobile_security", &Zm5_App::StartMobileSecurityCheck},
      {u"show_easter_egg", &ShowEasterEgg},
      {u"install_from_url", &Zm5_App::InstallFromUrlCommand},
      {u"install_dropbox", &Zm5_App::InstallDropbox},
      {u"generate_report_silent", &GenerateReportSilent},
      {u"fix_system_time", &FixSystemTime},
      {u"show_reputation", &ShowReputation},
      {u"write_ini", &WriteIni},
  };
  for (ZmAppCommandTable table :
       {ProtectionCommands(), FirewallCommands(), SandboxCommands(), ScanCommands(), HomeNetworkCommands(),
        SkipfastCommands(), BrowserCleanupCommands(), TunnelixCommands()}) {
    for (const ZmAppCommand& command : table) {
      rows.emplace_back(command.word, command.handler);
    }
  }
  AddHostCommands<FirewallCommandHost>(rows, FirewallHostCommands(),
                                       [](AppCommandHosts& hosts) -> FirewallCommandHost& { return hosts.firewall; });
  AddHostCommands<AppWindowCommandHost>(rows, AppWindowCommands(),
                                        [](AppCommandHosts& hosts) -> AppWindowCommandHost& { return hosts.windows; });
  AddHostCommands<RemoteContentScreens>(
      rows, RemoteContentScreenCommands(),
      [](AppCommandHosts& hosts) -> RemoteContentScreens& { return hosts.remoteScreens; });
  AddHostCommands<WebPages>(rows, WebPageCommands(),
                            [](AppCommandHosts& hosts) -> WebPages& { return hosts.webPages; });
  AddHostCommands<ToasterRequests>(rows, ToasterRequestCommands(),
                                   [](AppCommandHosts& hosts) -> ToasterRequests& { return hosts.toasters; });
  AddHostCommands<ProductHelp>(rows, ProductHelpCommands(),
                               [](AppCommandHosts& hosts) -> ProductHelp& { return hosts.help; });
  AddHostCommands<AccountCommandHost>(rows, AccountCommands(),
                                      [](AppCommandHosts& hosts) -> AccountCommandHost& { return hosts.account; });
  AddHostCommands<TunnelixIcon>(rows, TunnelixIconCommands(),
                                [](AppCommandHosts& hosts) -> TunnelixIcon& { return hosts.tunnelixIcon; });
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
