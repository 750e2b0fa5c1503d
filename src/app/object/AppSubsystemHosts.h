#pragma once

// What the application hands the objects it makes for its subsystems (behaviours, settings adapters, windows):
// its context, and the hosts of single subsystems, each made from the objects the application owns that it needs.

#include <memory>

#include "app/object/AppAccountPageHost.h"
#include "app/object/AppAccountWindowHost.h"
#include "app/object/AppBrowserCleanupHost.h"
#include "app/object/AppChestSubmitHost.h"
#include "app/object/AppFrameHost.h"
#include "app/object/AppJsBridgeHost.h"
#include "app/object/AppPatchMgmtHost.h"
#include "app/object/AppRemoteAssistanceHost.h"
#include "app/object/AppSandmoorDesktopHost.h"
#include "app/object/AppScanPageHost.h"
#include "app/object/AppScanToasterHost.h"
#include "app/object/AppScanWindowHost.h"
#include "app/object/AppShieldHost.h"
#include "app/object/AppSmartScanPageHost.h"
#include "app/object/AppSnxScanHost.h"
#include "app/object/AppSnxTaskbarHost.h"
#include "app/object/AppUpdateHost.h"
#include "app/object/AppWebContentWindowHost.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "tools/shredder/ShredderDialogs.h"

class AppNotifications;
class ApplicationIcons;
class CSystemTray;
class CUiExtensionEventsPoller;
class LoginCookieEvents;
class NotificationHost;
class PartnerOffers;
class RunningScanTracker;
class ShieldSwitches;
class UIApp;
class UpdateInterstitialOutcome;
class UpdateStatusQuery;
class Zm5_MainWnd;
class ZmAppContext;
class ZmAppServices;
class ZmPopupManager;
struct HtmlSetupState;
namespace sandbox {
class SecureDesktopShell;
}  // namespace sandbox

// The objects the application owns that its hosts are made from; each outlives the hosts.
struct AppHostSources {
  ZmAppContext& context;
  ZmAppServices& services;
  UIApp& ui;
  CSystemTray& tray;
  ZmPopupManager& popups;
  RunningScanTracker& scanTracker;
  ShieldSwitches& shields;
  PartnerOffers& offers;
  CUiExtensionEventsPoller& uiExtensions;
  sandbox::SecureDesktopShell& secureDesktop;
  const HtmlSetupState& html;
  const ApplicationIcons& icons;
  UpdateStatusQuery& updateStatus;
  UpdateInterstitialOutcome& updateInterstitial;
  AppNotifications& notifications;
  NotificationHost& notificationHost;
  LoginCookieEvents& loginCookies;
  // Made after the hosts, gone before them.
  const std::unique_ptr<Zm5_MainWnd>& mainWindow;
};

struct AppSubsystemHosts {
  explicit AppSubsystemHosts(const AppHostSources& sources);

  ZmAppContext& context;
  // The settings frames' host, handed to each frame the application makes.
  AppFrameHost frame;
  AppShieldHost shields;
  AppUpdateHost update;
  AppScanWindowHost scanWindow;
  AppSandmoorDesktopHost sandmoorDesktop;
  AppAccountPageHost accountPage;
  AppAccountWindowHost accountWindow;
  AppScanPageHost scanPage;
  SmartScanHost smartScan;
  AppSmartScanPageHost smartScanPage;
  AppChestSubmitHost chestSubmit;
  AppScanToasterHost scanToaster;
  AppSnxScanHost snxScan;
  AppSnxTaskbarHost snxTaskbar;
  AppPatchMgmtHost patchMgmt;
  AppWebContentWindowHost webContentWindows;
  // The process's host of the page bridge from here on.
  AppJsBridgeHost jsBridge;
  ShredderDialogs shredder;
  AppRemoteAssistanceHost remoteAssistance;
  AppBrowserCleanupHost browserCleanup;
};
