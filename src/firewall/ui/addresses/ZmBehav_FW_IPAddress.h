#pragma once

// An address field of the firewall pages: it shows an address or, when asked, its resolved name, opens the
// page's address popup on a click, and runs the popup's two commands on the field that owns the open popup:
// switching name resolution and showing the address on the map.

#include <string>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_FW_IPAddress : public ZmBehav {
 public:
  explicit ZmBehav_FW_IPAddress(ZmAppContext& context)
      : ZmBehav("ZmBehav_FW_IPAddress", HANDLE_MOUSE | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT), context_(context) {}

  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  // "behavior:ZmBehav_FW_IPAddress:toggle_resolve" and "...:show_on_map"; both are taken even when no field
  // owns the popup, since no other behaviour could run them.
  bool OnHtmCommand(ZmHtm_Command& command) override;

 protected:
  // The address tools dialog in that mode, run modally.
  virtual void RunGeoIp(const std::u16string& address, int mode);

 private:
  ZmAppContext& context_;
};
