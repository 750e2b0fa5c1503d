#pragma once

// The VPN's notification handlers: the engine's state, location and status changes go to the pages by the
// broadcast and the cross-thread queue, its connection state to the VPN's tray icon, and its auto-connect
// events and errors become toasters and remote-content dialogs. They run on an engine thread: windows are
// reached only by posts and by the tray window's requests.

#include <any>
#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "notify/core/AppEvent.h"

class AlertTray;
class ZmAppContext;

// What the VPN's handlers need of the application beyond the alert tray.
class TunnelixNotificationHost {
 public:
  virtual ~TunnelixNotificationHost() = default;

  // The application's own context: the broadcast, and the main window's handle (null while it has none).
  virtual ZmAppContext& Context() = 0;
  // Null while there is no VPN tray window.
  virtual HWND VpnTrayWindow() = 0;
  // A copy of the payload goes through the cross-thread queue to the window.
  virtual void PostQueued(HWND window, AppEvent type, const std::any& payload) = 0;
  virtual void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The remote-content request address of the element; 0 when built, else the builder's code.
  virtual int BuildRemoteAddress(int32_t element, std::u16string& address) = 0;
  // The application's own remote-content dialog request for the element.
  [[nodiscard]] virtual DWORD ShowRemoteDialog(int32_t element) = 0;
  // Whether the user wants the VPN's tray icon ("Tunnelix/ShowIcon", 1 when it cannot be read).
  virtual bool WantsVpnIcon() = 0;
  // Nothing while there is no VPN tray window.
  virtual void ShowVpnIcon() = 0;
  virtual void HideVpnIcon() = 0;
};

// Shows the VPN's tray icon with the connected state, or hides it, as the user wants.
DWORD OnTunnelixAccountChanged(TunnelixNotificationHost& host);
DWORD OnTunnelixStateChanged(TunnelixNotificationHost& host);
DWORD OnTunnelixServerChanged(TunnelixNotificationHost& host, const engine::_vpnTunnelixServer* server);
DWORD OnTunnelixEvent(TunnelixNotificationHost& host, int32_t state);
DWORD OnTunnelixStatusChanged(TunnelixNotificationHost& host, const engine::_vpnStatus* status);
// 21 before the user interface is ready, 160 for a type it does not know, a remote address's own code when the
// address cannot be built.
DWORD OnTunnelixAutoConnectEvent(TunnelixNotificationHost& host, AlertTray& tray, int32_t type, LPCWSTR networkName);
DWORD OnTunnelixError(TunnelixNotificationHost& host, AlertTray& tray, int32_t noToaster, int32_t errorCode);
