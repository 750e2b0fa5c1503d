#pragma once

// The hosts the application hands the subsystems' command words that need more than its context, each made from
// the objects the application owns.

#include "app/object/AppFirewallCommandHost.h"

namespace app {

struct AppCommandHosts {
  AppCommandHosts(ZmAppContext& context, CSystemTray& tray) : firewall(context, tray) {}

  AppFirewallCommandHost firewall;
};

}  // namespace app
