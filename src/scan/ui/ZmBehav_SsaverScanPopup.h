#pragma once

// The toaster that reports a finished screen-saver scan: its verdict when something was found or could not be
// scanned, and a button that opens the session's results.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ScanToasterHost;
class ZmAppContext;

class ZmBehav_SsaverScanPopup : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT;

  ZmBehav_SsaverScanPopup(ZmAppContext& context, ScanToasterHost& host);

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  virtual void ShowResults(HELEMENT toaster);

 private:
  ZmAppContext& context_;
  ScanToasterHost& host_;
};
