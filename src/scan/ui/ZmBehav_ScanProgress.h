#pragma once

// The scan-progress toaster's page: pause, resume and stop while the scan runs, then the verdict with a button
// that opens the results; a toaster closed with detections that were never looked at opens them itself. The
// toaster of the smart scan has no pause or resume and leads to the smart-scan page instead.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ScanToasterHost;
class ZmAppContext;

class ZmBehav_ScanProgress : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT;

  ZmBehav_ScanProgress(ZmAppContext& context, ScanToasterHost& host);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // Stopping and pausing pass the password of the scans.
  virtual void StopScan(HELEMENT toaster);
  virtual void PauseScan(HELEMENT toaster);
  virtual void ResumeScan(HELEMENT toaster);
  virtual void ShowResults(HELEMENT toaster);

  void OnScanDone(HELEMENT toaster);

 private:
  void ShowTaskVerdict(HELEMENT toaster, const std::u16string& task);
  void ShowSmartScanVerdict(HELEMENT toaster);

  ZmAppContext& context_;
  ScanToasterHost& host_;
};
