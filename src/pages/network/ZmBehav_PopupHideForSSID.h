#pragma once

// The check box of a VPN toaster that stops such toasters on the current wireless network: a press on it, seen
// before the box changes, adds the network's name to the excluded list when the box is clear and removes it when
// the box is ticked.

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_PopupHideForSSID : public ZmBehav {
 public:
  explicit ZmBehav_PopupHideForSSID(ZmAppContext& context);

  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;

 private:
  void ToggleExclusion(HELEMENT element);

  ZmAppContext& context_;
};
