#pragma once

// The account's page commands: account_disconnect (the account's properties are emptied, the source element
// follows its "show_when", then the main window's page is loaded again), pair_account_simple (the pairing dialog)
// and unpair_device (posted, so the account is disconnected only after the message now being handled is done).

#include <memory>

#include "htmlui/ZmAppContext.h"

class Zm5_MainWnd;

namespace app {

struct AccountCommandHost {
  ZmAppContext& context;
  // Made after the host, gone before it.
  const std::unique_ptr<Zm5_MainWnd>& mainWindow;
};

ZmHostCommandTable<AccountCommandHost> AccountCommands();

}  // namespace app
