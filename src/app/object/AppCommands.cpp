/*
 * Joins the subsystems' command tables into one list of rows, finds a row by its word and runs it.
 * The list is composed on the first call of AppCommands and shared from then on. A row has either
 * a handler that takes the context or one that takes a host; the latter is wrapped in a closure
 * that picks its host from the AppCommandHosts given to Run, so the shared list refers to no host
 * object itself.
 */
#include "app/object/AppCommands.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "app/object/AppCommandHosts.h"
#include "app/object/AppWindowCommands.h"
#include "app/object/FolderCommands.h"
#include "app/object/MaintenanceCommands.h"
#include "app/object/SupportCommands.h"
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

// Callers must name Host themselves: a lambda does not match the function-pointer parameter while
// the compiler is still deducing Host.
template <class Host>
void AddHostCommands(std::vector<AppCommandRow>& rows, ZmHostCommandTable<Host> table,
                     Host& (*hostOf)(AppCommandHosts& hosts)) {
  for (const ZmHostCommand<Host>& command : table) {
    // The closure copies the handler and the picker, so it does not refer back to the table's row.
    rows.emplace_back(command.word, AppCommandRow::HostHandler([handler = command.handler, hostOf](
                                                                   AppCommandHosts& hosts, ZmHtm_Command& issued) {
                        handler(hostOf(hosts), issued);
                      }));
  }
}

std::vector<AppCommandRow> ComposeCommands() {
  std::vector<AppCommandRow> rows;
  for (ZmAppCommandTable table :
       {ProtectionCommands(), FirewallCommands(), SandboxCommands(), ScanCommands(), HomeNetworkCommands(),
        SkipfastCommands(), BrowserCleanupCommands(), TunnelixCommands(), MaintenanceCommands(), FolderCommands(),
        SupportCommands(), DialogCommands()}) {
    for (const ZmAppCommand& command : table) {
      // The row keeps a view of the word, not a copy, so the text behind it must last as long as
      // the shared list, which is until the process ends.
      rows.emplace_back(command.word, command.handler);
    }
  }
  // The written return type matters in these pickers: without it the lambda would return a copy of
  // the member instead of a reference to the host type the handlers take.
  AddHostCommands<FirewallCommandHost>(rows, FirewallHostCommands(),
                                       [](AppCommandHosts& hosts) -> FirewallCommandHost& { return hosts.firewall; });
  AddHostCommands<AppWindowCommandHost>(rows, AppWindowCommands(),
                                        [](AppCommandHosts& hosts) -> AppWindowCommandHost& { return hosts.windows; });
  AddHostCommands<ProgramUpdateCommandHost>(
      rows, ProgramUpdateCommands(), [](AppCommandHosts& hosts) -> ProgramUpdateCommandHost& { return hosts.updates; });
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

void AppCommandRow::Run(ZmAppContext& context, AppCommandHosts& hosts, ZmHtm_Command& command) const {
  // The constructor used decides which handler is set. A context table must not hold a null
  // handler, since the row would then be taken for a host row and calling its empty function
  // throws std::bad_function_call.
  if (handler_ != nullptr) {
    handler_(context, command);
  } else {
    hostHandler_(hosts, command);
  }
}

AppCommandTable AppCommands() {
  // Composed once even when threads make the first call together; the vector is const, so the
  // returned span and pointers to its rows stay valid.
  static const std::vector<AppCommandRow> rows = ComposeCommands();
  return rows;
}

const AppCommandRow* FindAppCommand(AppCommandTable table, std::u16string_view word) {
  // Rows are tried in the order they were composed, so the first of two equal words wins, and a
  // word from a context table hides the same word in a host table.
  for (const AppCommandRow& command : table) {
    if (command.word == word) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace app
