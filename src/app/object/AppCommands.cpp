#include "app/object/AppCommands.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "app/object/AppCommandHosts.h"
#include "app/object/AppWindowCommands.h"
#include "app/object/FolderCommands.h"
#include "app/object/MaintenanceCommands.h"
#include "app/object/SupportCommands.h"
#include "app/object/Zm5_App.h"
#include "browsercleanup/BrowserCleanupCommands.h"
#include "firewall/FirewallCommands.h"
#include "pages/TunnelixCommands.h"
#include "pages/homenetwork/HomeNetworkCommands.h"
#include "pages/shields/ProtectionCommands.h"
#include "sandbox/SandboxCommands.h"
#include "scan/ScanCommands.h"
#include "tools/skipfast/SkipfastCommands.h"

namespace app {
namespace {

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
      {u"install_language", &Zm5_App::InstallLanguageCommand},
      {u"update_program", &Zm5_App::UpdateProgram},
      {u"update_program_or_show_intersititial", &Zm5_App::UpdateProgramOrShowInterstitial},
      {u"install_mobile_security", &Zm5_App::StartMobileSecurityCheck},
      {u"install_from_url", &Zm5_App::InstallFromUrlCommand},
      {u"install_dropbox", &Zm5_App::InstallDropbox},
  };
  for (ZmAppCommandTable table :
       {ProtectionCommands(), FirewallCommands(), SandboxCommands(), ScanCommands(), HomeNetworkCommands(),
        SkipfastCommands(), BrowserCleanupCommands(), TunnelixCommands(), MaintenanceCommands(), FolderCommands(),
        SupportCommands(), DialogCommands()}) {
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
