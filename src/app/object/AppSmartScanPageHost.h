#pragma once

// The smart-scan page's host in the running program: the stages made over the smart scan's host, the running-scan
// tracker and the usage tracking.

#include "scan/ui/SmartScanPageHost.h"

class SmartScanHost;
class Zm5_App;

class AppSmartScanPageHost final : public SmartScanPageHost {
 public:
  AppSmartScanPageHost(Zm5_App& app, SmartScanHost& stages) : app_(app), stages_(stages) {}

  SmartScanSharedState::Stage MakeStage(SmartScanStageKind kind) override;
  void RefreshRunningScanTracker() override;
  void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                  const std::u16string& label) override;

 private:
  Zm5_App& app_;
  SmartScanHost& stages_;
};
