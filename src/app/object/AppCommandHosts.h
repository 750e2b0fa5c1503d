#pragma once

// The hosts the application hands the command words that need more than its context, each made from the objects
// the application owns.

#include <memory>

#include "app/object/AccountCommands.h"
#include "app/object/AppFirewallCommandHost.h"
#include "app/object/AppWindowCommands.h"
#include "app/object/ProductHelp.h"
#include "app/object/ProgramUpdateCommands.h"
#include "app/object/RemoteContentScreens.h"
#include "app/object/ToasterRequests.h"
#include "app/object/TunnelixIcon.h"
#include "app/object/WebPages.h"

class RemoteContentPresenter;
class TunnelixTray;
class UIApp;
class Zm5_MainWnd;

namespace app {

// The objects the application owns that the command hosts are made from; each outlives the hosts.
struct AppCommandSources {
  ZmAppContext& context;
  // The framework's application: its open HTML windows and its main window.
  ZmApp& framework;
  UIApp& ui;
  CSystemTray& tray;
  TunnelixTray& tunnelixTray;
  NamedFrames& frames;
  FrameHost& frameHost;
  RemoteContentPresenter& remoteContent;
  // Made after the hosts, gone before them.
  const std::unique_ptr<Zm5_MainWnd>& mainWindow;
  WebPages::InstallationStart startInstallation;
  ProgramUpdates& updates;
  MobileSecurityCheck& mobileSecurity;
};

struct AppCommandHosts {
  explicit AppCommandHosts(const AppCommandSources& sources);

  AppFirewallCommandHost firewall;
  AppWindowCommandHost windows;
  RemoteContentScreens remoteScreens;
  WebPages webPages;
  ToasterRequests toasters;
  ProductHelp help;
  AccountCommandHost account;
  TunnelixIcon tunnelixIcon;
  ProgramUpdateCommandHost updates;
};

}  // namespace app
