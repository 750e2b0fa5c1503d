#pragma once

// The VPN's icon in the notification area: shown with the VPN's connection state, or hidden at a page's word.
// show_tunnelix_icon[:0]: "0" hides the icon, anything else shows it with the VPN's state.

#include <cstdint>

#include "htmlui/ZmAppContext.h"

class TunnelixTray;

class TunnelixIcon {
 public:
  TunnelixIcon(ZmAppContext& context, TunnelixTray& tray) : context_(context), tray_(tray) {}
  TunnelixIcon(const TunnelixIcon&) = delete;
  TunnelixIcon& operator=(const TunnelixIcon&) = delete;

  // Shows the icon, when its window exists and the icon is hidden, and the connection state in it.
  void Show(int32_t state);
  void ShowOrHide(ZmHtm_Command& command);

 private:
  ZmAppContext& context_;
  TunnelixTray& tray_;
};

ZmHostCommandTable<TunnelixIcon> TunnelixIconCommands();
