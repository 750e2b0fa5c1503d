#pragma once

// The level control of an application rule: the LED slider of the settings pages, whose label names the
// firewall's protection levels and whose level travels with the row's rule details, where the rules list
// reads it back when the user changes the level.

#include "settings/behaviors/properties/ZmBehav_PropertySlider.h"

class ZmBehav_FW_Slider : public ZmBehav_PropertySlider {
 public:
  ZmBehav_FW_Slider()
      : ZmBehav_PropertySlider("ZmBehav_FW_Slider", HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // `index` -1 stands for level 0, the application's own packet rules; other indexes beyond the levels are
  // left alone, as is everything else then.
  void showLevelText(HELEMENT element, int index) override;
};
