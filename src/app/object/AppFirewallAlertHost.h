#pragma once

// The firewall's and the web shield's handlers' host in the running program: the context (its firewall and
// broadcast), and the tray window, which owns the remote-session confirmation and runs the certificate dialog.

#include "crt/WinTypes.h"
#include "notify/alerts/FirewallAlertHost.h"

class ZmAppContext;

class AppFirewallAlertHost final : public FirewallAlertHost {
 public:
  // `trayWindow` null: the tray is not up, so nothing is asked.
  AppFirewallAlertHost(ZmAppContext& context, HWND trayWindow) : context_(context), trayWindow_(trayWindow) {}

  ZmAppContext& Context() override { return context_; }
  bool ConfirmInRemoteSession() override;
  void AskSslException(SslQuestion& question) override;

 private:
  ZmAppContext& context_;
  HWND trayWindow_;
};
