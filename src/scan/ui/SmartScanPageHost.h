#pragma once

// What the smart-scan page asks of the application beyond the shared context: the stages it runs, the running-scan
// tracker and the usage tracking.

#include <cstdint>
#include <string>

#include "notify/core/UsageTracker.h"
#include "scan/smartscan/SmartScanSharedState.h"

enum class SmartScanStageKind { kViruses, kUpdates, kBrowsers, kHomeDevices, kCleanup };

class RunningScanRefresh;

class SmartScanPageHost {
 public:
  virtual ~SmartScanPageHost() = default;

  // A stage of that kind, owned only by pointers of its own type; the browsers stage is the process's one scanner.
  virtual SmartScanSharedState::Stage MakeStage(SmartScanStageKind kind) = 0;
  // Looked at again after every start, pause, resume or stop.
  virtual RunningScanRefresh& ScanTracker() = 0;
  virtual UsageTracker& Tracker() = 0;
};
