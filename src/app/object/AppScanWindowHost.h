#pragma once

// The explorer-scan window's host in the running program: the UI value that opens results by themselves, the
// running-scan tracker and the application's icons.

#include "scan/ui/ScanWindowHost.h"

class ApplicationIcons;
class RunningScanTracker;

class AppScanWindowHost final : public ScanWindowHost {
 public:
  AppScanWindowHost(RunningScanTracker& scanTracker, const ApplicationIcons& icons)
      : scanTracker_(scanTracker), icons_(icons) {}

  bool AutoOpensScanResults() override;
  void RefreshRunningScanTracker() override;
  HICON ApplicationIcon(WPARAM size) const override;

 private:
  RunningScanTracker& scanTracker_;
  const ApplicationIcons& icons_;
};
