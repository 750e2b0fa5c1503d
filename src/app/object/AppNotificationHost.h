#pragma once

// The notification sinks' view of the running application.

#include <memory>
#include <string>

#include "app/object/AppAlertTray.h"
#include "app/object/AppScanTrackerHost.h"
#include "app/object/NotificationHost.h"
#include "crt/WinTypes.h"

class Zm5_App;
class ZmAppContext;
class ZmAppServices;

class AppNotificationHost final : public NotificationHost {
 public:
  explicit AppNotificationHost(Zm5_App& app);

  bool HtmlReady() const override;
  // Without the tray window the handlers show nothing.
  std::unique_ptr<AlertTray> MakeAlertTray() override;
  std::unique_ptr<ThreatAlertHost> MakeThreatAlertHost() override;
  std::unique_ptr<SandboxAlertHost> MakeSandboxAlertHost() override;
  std::unique_ptr<UpdateAlertHost> MakeUpdateAlertHost() override;
  std::unique_ptr<FirewallAlertHost> MakeFirewallAlertHost() override;
  std::unique_ptr<RemoteContentAlertHost> MakeRemoteContentAlertHost() override;
  std::unique_ptr<TunnelixNotificationHost> MakeTunnelixHost() override;
  std::unique_ptr<DeskRequests> MakeDeskRequests() override;

 private:
  // Null until the start has made the tray window and marked it ready.
  HWND ReadyTrayWindow() const;
  AppAlertTray Tray() const;

  Zm5_App& app_;
  // The same object through the interfaces whose calls it keeps private.
  ZmAppContext& context_;
  ZmAppServices& services_;
  // Where the clean-up service's restart is offered, on the user-interface thread after the handler returned.
  AppScanTrackerHost skipfastScans_;
};
