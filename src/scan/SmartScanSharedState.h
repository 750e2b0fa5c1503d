#pragma once

// The smart scan's state that the smart-scan page and the clean-up service's commands share for the life of the
// process. It lives behind one shared pointer that the user interface thread alone reads, sets and empties.

#include <cstdint>
#include <memory>

struct SmartScanSharedState {
  // The system time (100-ns intervals since 1601, UTC) at which the stored result was taken.
  uint64_t resultTime = 0;
  int32_t state = 0;
  // Non-zero when the user stopped the smart scan.
  int32_t stopFlag = 0;
  // 1 once the clean-up service started its clean-up after this result.
  int32_t cleanupFlag = 0;

  // True when the result is older than the setting "SmartScansStateTTL" of "Common" (seconds, 3600 when
  // unset), or the state is 4, or the state is 2 with the stop flag set.
  bool IsStale() const;
};

// The process's state; empty until the smart scan makes one and after it was dropped.
std::shared_ptr<SmartScanSharedState>& SharedSmartScanState();
