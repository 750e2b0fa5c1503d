#pragma once

// The explorer-scan window's host in the running program: the UI value that opens results by themselves, the
// running-scan tracker and the application's icons.

#include "scan/ui/ScanWindowHost.h"

class Zm5_App;

class AppScanWindowHost final : public ScanWindowHost {
 public:
  explicit AppScanWindowHost(Zm5_App& app) : app_(app) {}

  bool AutoOpensScanResults() override;
  void RefreshRunningScanTracker() override;
  HICON ApplicationIcon(WPARAM size) const override;

 private:
  Zm5_App& app_;
};
