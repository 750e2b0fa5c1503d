#pragma once

// The smart-scan page's host in the running program: the stages made over the smart scan's host, the running-scan
// tracker and the usage tracking.

#include "scan/ui/SmartScanPageHost.h"

class RunningScanRefresh;
struct SmartScanHost;
class ZmAppContext;

class AppSmartScanPageHost final : public SmartScanPageHost {
 public:
  AppSmartScanPageHost(ZmAppContext& context, UsageTracker& ui, RunningScanRefresh& scanTracker, SmartScanHost& stages)
      : context_(context), ui_(ui), scanTracker_(scanTracker), stages_(stages) {}

  SmartScanSharedState::Stage MakeStage(SmartScanStageKind kind) override;
  RunningScanRefresh& ScanTracker() override { return scanTracker_; }
  UsageTracker& Tracker() override { return ui_; }

 private:
  ZmAppContext& context_;
  UsageTracker& ui_;
  RunningScanRefresh& scanTracker_;
  SmartScanHost& stages_;
};
