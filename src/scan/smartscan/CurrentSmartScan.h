#pragma once

// The process's one current smart-scan run. The user-interface thread alone replaces it; the updates stage's
// worker task also loads it, so it is reached atomically.

#include <atomic>
#include <memory>

#include "scan/smartscan/SmartScanSharedState.h"

// Empty before the first run and after a stale one was dropped.
std::atomic<std::shared_ptr<SmartScanSharedState>>& CurrentSmartScan();

// Makes the run current; the previous one ends with its last holder.
void ReplaceCurrentSmartScan(std::unique_ptr<SmartScanSharedState> run);
