#include "scan/smartscan/CurrentSmartScan.h"

std::atomic<std::shared_ptr<SmartScanSharedState>>& CurrentSmartScan() {
  static std::atomic<std::shared_ptr<SmartScanSharedState>> run;
  return run;
}

void ReplaceCurrentSmartScan(std::unique_ptr<SmartScanSharedState> run) {
  CurrentSmartScan().store(std::shared_ptr<SmartScanSharedState>(std::move(run)));
}
