#pragma once

// The cloud-services page: whether the engine service runs, whether its cloud connection stands and whether
// streaming updates and the reputation services are on, written as attributes on the behaviour's element for
// the page's style. Refreshed every two seconds and on the engine's broadcast of AppEvent::kProtectionChanged.

#include "behaviors/ZmBehav.h"

class IZemroCore;
class ZmAppContext;

class ZmBehav_PageCloudServices : public ZmBehav {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10030;
  static constexpr UINT kRefreshMilliseconds = 2000;

  explicit ZmBehav_PageCloudServices(ZmAppContext& context);

  void attached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 private:
  static void ShowCloudState(HELEMENT element, IZemroCore& core);

  ZmAppContext& context_;
};
