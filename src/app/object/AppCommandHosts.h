#pragma once

// The hosts the application hands the command words that need more than its context, each made from the objects
// the application owns.

#include "app/object/AppFirewallCommandHost.h"
#include "app/object/AppWindowCommands.h"
#include "app/object/ProgramUpdateCommands.h"

namespace app {

struct AppCommandHosts {
  // `framework` is the application's framework part: its open HTML windows and its main window.
  AppCommandHosts(ZmAppContext& context, ZmApp& framework, CSystemTray& tray, NamedFrames& frames, FrameHost& frameHost,
                  ProgramUpdates& updates, MobileSecurityCheck& mobileSecurity);

  AppFirewallCommandHost firewall;
  AppWindowCommandHost windows;
  ProgramUpdateCommandHost updates;
};

}  // namespace app
