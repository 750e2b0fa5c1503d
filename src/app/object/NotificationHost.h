#pragma once

// What the engine's notification sinks need of the running application: whether the HTML engine has its page
// pool, and the alert handlers' views of the application, which reach the tray window that takes every request.
// The sinks run on engine threads, so every operation here may be called from any thread.

#include <memory>
#include <string>

#include "app/object/DeskRequests.h"
#include "crt/WinTypes.h"

class AlertTray;
class FirewallAlertHost;
class RemoteContentAlertHost;
class SandboxAlertHost;
class ThreatAlertHost;
class TunnelixNotificationHost;
class UpdateAlertHost;

class NotificationHost {
 public:
  virtual ~NotificationHost() = default;

  virtual bool HtmlReady() const = 0;
  // The alert handlers' views of the application, made for one call: the tray every family uses and each
  // family's own host. A slot whose handler gets a null one records its name, as the gate tests want.
  virtual std::unique_ptr<AlertTray> MakeAlertTray() = 0;
  virtual std::unique_ptr<ThreatAlertHost> MakeThreatAlertHost() = 0;
  virtual std::unique_ptr<SandboxAlertHost> MakeSandboxAlertHost() = 0;
  virtual std::unique_ptr<UpdateAlertHost> MakeUpdateAlertHost() = 0;
  virtual std::unique_ptr<FirewallAlertHost> MakeFirewallAlertHost() = 0;
  virtual std::unique_ptr<RemoteContentAlertHost> MakeRemoteContentAlertHost() = 0;
  // The VPN handlers' view of the application; null leaves the VPN slots answering 0, showing nothing.
  virtual std::unique_ptr<TunnelixNotificationHost> MakeTunnelixHost() = 0;
  // The desktop, shredder, remote-assistance and system requests' view of the application; null leaves those
  // slots recording their names.
  virtual std::unique_ptr<DeskRequests> MakeDeskRequests() { return nullptr; }
};
