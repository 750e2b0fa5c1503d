#pragma once

// The hosts the application hands the command words that need more than its context, each made from the objects
// the application owns.

#include "app/object/AppFirewallCommandHost.h"
#include "app/object/AppWindowCommands.h"

class Zm5_App;

namespace app {

struct AppCommandHosts {
  AppCommandHosts(Zm5_App& app, CSystemTray& tray, NamedFrames& frames, FrameHost& frameHost);

  AppFirewallCommandHost firewall;
  AppWindowCommandHost windows;
};

}  // namespace app
