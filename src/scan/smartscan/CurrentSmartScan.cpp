#include "scan/smartscan/CurrentSmartScan.h"

std::shared_ptr<SmartScanSharedState> SmartScanRunPointer::load() const {
  crt::MutexLock guard(lock_);
  return run_;
}

void SmartScanRunPointer::store(std::shared_ptr<SmartScanSharedState> run) {
  {
    crt::MutexLock guard(lock_);
    run_.swap(run);
  }
  // `run` now holds the previous run, released here without the lock: its stages' destructors may be long.
}

SmartScanRunPointer& CurrentSmartScan() {
  static SmartScanRunPointer run;
  return run;
}

void ReplaceCurrentSmartScan(std::unique_ptr<SmartScanSharedState> run) {
  CurrentSmartScan().store(std::shared_ptr<SmartScanSharedState>(std::move(run)));
}
