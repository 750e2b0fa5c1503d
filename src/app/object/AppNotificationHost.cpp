/*
 * Makes the short-lived hosts that AppNotifications hands to its handlers. Each maker gathers what
 * its host needs from the application at the time of the call, and most take the tray window
 * through ReadyTrayWindow(). The application and the scan-tracker host belong to longer lifetimes
 * than the hosts made here.
 */
#include "app/object/AppNotificationHost.h"

#include "app/object/AppDeskRequests.h"
#include "app/object/AppFirewallAlertHost.h"
#include "app/object/AppNotifications.h"
#include "app/object/AppRemoteContentAlertHost.h"
#include "app/object/AppSandboxAlertHost.h"
#include "app/object/AppThreatAlertHost.h"
#include "app/object/AppTunnelixHost.h"
#include "app/object/AppUpdateAlertHost.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

// The toaster manager is dereferenced during construction, so it must exist by then. services_ is
// declared before skipfastScans_ and is therefore bound before it is used.
AppNotificationHost::AppNotificationHost(Zm5_App& app)
    : app_(app),
      context_(app),
      services_(app),
      skipfastScans_(app, app, app.TrayIcon(), *services_.GetToasterManager(), app.Html()) {}

bool AppNotificationHost::HtmlReady() const { return app_.Html().htmlReady; }

HWND AppNotificationHost::ReadyTrayWindow() const {
  // A window that exists but is not yet marked ready still gives null. Hosts receive the handle as
  // a value, so one made before readiness has to be made again to get the window.
  return app_.Notifications().TrayReady() ? app_.TrayIcon().GetSafeHwnd() : nullptr;
}

AppAlertTray AppNotificationHost::Tray() const { return AppAlertTray(app_, app_.Html(), app_, ReadyTrayWindow()); }

std::unique_ptr<AlertTray> AppNotificationHost::MakeAlertTray() { return std::make_unique<AppAlertTray>(Tray()); }

std::unique_ptr<ThreatAlertHost> AppNotificationHost::MakeThreatAlertHost() {
  return std::make_unique<AppThreatAlertHost>(ReadyTrayWindow());
}

std::unique_ptr<SandboxAlertHost> AppNotificationHost::MakeSandboxAlertHost() {
  return std::make_unique<AppSandboxAlertHost>(context_.Tasks(), *services_.GetToasterManager(), ReadyTrayWindow());
}

std::unique_ptr<UpdateAlertHost> AppNotificationHost::MakeUpdateAlertHost() {
  // The designators must follow the order in which Parts declares its members, or the code does
  // not compile.
  return std::make_unique<AppUpdateAlertHost>(app_, AppUpdateAlertHost::Parts{.html = app_.Html(),
                                                                              .scans = app_.ScanTracker(),
                                                                              .uiExtensions = app_.UiExtensions(),
                                                                              .mainWindow = app_.MainWindow(),
                                                                              .commandLine = app_.m_lpCmdLine,
                                                                              .trayWindow = ReadyTrayWindow()});
}

std::unique_ptr<FirewallAlertHost> AppNotificationHost::MakeFirewallAlertHost() {
  return std::make_unique<AppFirewallAlertHost>(app_, ReadyTrayWindow());
}

std::unique_ptr<RemoteContentAlertHost> AppNotificationHost::MakeRemoteContentAlertHost() {
  // Passes the member scan-tracker host, which is still there after the alert host is destroyed.
  return std::make_unique<AppRemoteContentAlertHost>(app_, *services_.GetToasterManager(), skipfastScans_, Tray());
}

std::unique_ptr<TunnelixNotificationHost> AppNotificationHost::MakeTunnelixHost() {
  // Gets the notifications object instead of a tray window handle.
  return std::make_unique<AppTunnelixHost>(app_, app_.VpnTrayIcon(), app_.Notifications());
}

std::unique_ptr<DeskRequests> AppNotificationHost::MakeDeskRequests() {
  // The application is passed once for each interface parameter. The tray goes in without the
  // readiness test, so this works during start-up too.
  return std::make_unique<AppDeskRequests>(app_, app_, app_, app_.TrayIcon());
}
