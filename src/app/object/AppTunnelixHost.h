#pragma once

// The VPN handlers' host in the running program: the main window and the VPN tray window they post to, the
// broadcast, the cross-thread queue, the remote-content addresses and the application's own remote-content
// dialog request.

#include "notify/alerts/TunnelixNotifications.h"

class AppNotifications;
class TunnelixTray;
class ZmAppContext;

class AppTunnelixHost final : public TunnelixNotificationHost {
 public:
  AppTunnelixHost(ZmAppContext& context, TunnelixTray& vpnTray, AppNotifications& notifications)
      : context_(context), vpnTray_(vpnTray), notifications_(notifications) {}

  ZmAppContext& Context() override { return context_; }
  HWND VpnTrayWindow() override;
  void PostQueued(HWND window, AppEvent type, const std::any& payload) override;
  void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  int BuildRemoteAddress(int32_t element, std::u16string& address) override;
  DWORD ShowRemoteDialog(int32_t element) override;
  bool WantsVpnIcon() override;
  void ShowVpnIcon() override;
  void HideVpnIcon() override;

 private:
  ZmAppContext& context_;
  TunnelixTray& vpnTray_;
  AppNotifications& notifications_;
};
