#pragma once

// The tools page of the settings: each optional tool component sits in a `.box` whose "property" names its on/off
// setting. The page shows every box's state ("status" on or off, its `.flat_btn` settings button disabled only
// while the setting is 0), switches a component with the switch's "name" ("start" or "stop", whatever command word
// the switch sends), and asks the engine for a restart the first time a component is switched, showing `#reboot`
// from then on. A root with "dont_request_reboot" never asks.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_Settings_Tools : public ZmBehav {
 public:
  explicit ZmBehav_Settings_Tools(ZmAppContext& context);

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  // Every group refreshes the whole page.
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  void SwitchOn(HELEMENT root, HELEMENT element);
  void SwitchOff(HELEMENT root, HELEMENT element);
  void RequestRebootOnce(HELEMENT root);

 private:
  void Switch(HELEMENT root, HELEMENT element, bool on);
  void ShowBox(HELEMENT box);

  ZmAppContext& context_;
  // Kept for the rest of the run: the behaviour lives as long as the application.
  bool rebootRequested_ = false;
};
