#pragma once

// The list of the scans not chosen on the scan page (the screen-saver scan, the explorer scan and the smart scan),
// each with a button to its settings. The list hides itself when the engine knows neither the screen-saver nor
// the explorer scan.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ScanPageHost;
class ZmAppContext;

class ZmBehav_SpecialScanList : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT;

  ZmBehav_SpecialScanList(ZmAppContext& context, ScanPageHost& host);

  void attached(HELEMENT element) override;
  // "settings" opens the entry's settings and is still left to the window.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 private:
  void OpenSettings(HELEMENT target);

  ZmAppContext& context_;
  ScanPageHost& host_;
};
