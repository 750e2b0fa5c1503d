#pragma once

// The firewall's utilities page: the address tools for an address the user typed, its location and summary
// from the first field, the route to it from the second.

#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_PageFwUtilities : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_KEY | HANDLE_BEHAVIOR_EVENT;

  explicit ZmBehav_PageFwUtilities(ZmAppContext& context);

  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 protected:
  // The modal address tools; overridden where tests watch them.
  virtual void RunGeoIp(const std::u16string& address, int mode);

 private:
  void ShowGeoIp(HELEMENT element, std::u16string_view field, int mode);

  ZmAppContext& context_;
};
