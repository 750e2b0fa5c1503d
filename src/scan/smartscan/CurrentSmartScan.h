#pragma once

// The process's one current smart-scan run. The user-interface thread alone replaces it; the updates stage's
// worker task also loads it, so every load and store is atomic.

#include <memory>

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "scan/smartscan/SmartScanSharedState.h"

// An atomic shared pointer to the run. The standard library's own (as of libstdc++ 12) guards its pointer with a
// lock bit that the thread sanitizer cannot see, so a lock it knows does the guarding here.
class SmartScanRunPointer {
 public:
  std::shared_ptr<SmartScanSharedState> load() const;
  void store(std::shared_ptr<SmartScanSharedState> run);

 private:
  mutable crt::Mutex lock_;
  std::shared_ptr<SmartScanSharedState> run_ ZM_GUARDED_BY(lock_);
};

// Empty before the first run and after a stale one was dropped.
SmartScanRunPointer& CurrentSmartScan();

// Makes the run current; the previous one ends with its last holder, outside the pointer's lock.
void ReplaceCurrentSmartScan(std::unique_ptr<SmartScanSharedState> run);
