#pragma once

// The smart-scan page's host in the running program: the stages made over the smart scan's host, the running-scan
// tracker and the usage tracking.

#include "scan/ui/SmartScanPageHost.h"

class RunningScanRefresh;
struct SmartScanHost;
class UIApp;
class ZmAppContext;

class AppSmartScanPageHost final : public SmartScanPageHost {
 public:
  AppSmartScanPageHost(ZmAppContext& context, UIApp& ui, RunningScanRefresh& scanTracker, SmartScanHost& stages)
      : context_(context), ui_(ui), scanTracker_(scanTracker), stages_(stages) {}

  SmartScanSharedState::Stage MakeStage(SmartScanStageKind kind) override;
  RunningScanRefresh& ScanTracker() override { return scanTracker_; }
  void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                  const std::u16string& label) override;

 private:
  ZmAppContext& context_;
  UIApp& ui_;
  RunningScanRefresh& scanTracker_;
  SmartScanHost& stages_;
};
