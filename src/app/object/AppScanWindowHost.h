#pragma once

// The explorer-scan window's host in the running program: the UI value that opens results by themselves, the
// running-scan tracker and the application's icons.

#include "scan/ui/ScanWindowHost.h"

class ProgramIcons;
class RunningScanRefresh;

class AppScanWindowHost final : public ScanWindowHost {
 public:
  AppScanWindowHost(RunningScanRefresh& scanTracker, const ProgramIcons& icons)
      : scanTracker_(scanTracker), icons_(icons) {}

  bool AutoOpensScanResults() override;
  RunningScanRefresh& ScanTracker() override { return scanTracker_; }
  const ProgramIcons& Icons() const override { return icons_; }

 private:
  RunningScanRefresh& scanTracker_;
  const ProgramIcons& icons_;
};
