/*
 * Builds the scanner for each smart-scan stage. Most take the shared stage host, which must
 * outlive them; the browser scanner instead gets the engine and task pool from the context before
 * it is returned.
 */
#include "app/object/AppSmartScanPageHost.h"

#include <memory>

#include "browsercleanup/ScanBrowsers.h"
#include "htmlui/ZmAppContext.h"
#include "scan/smartscan/stages/ScanDust.h"
#include "scan/smartscan/stages/ScanForUpdates.h"
#include "scan/smartscan/stages/ScanHomeDevice.h"
#include "scan/smartscan/stages/ScanViruses.h"

SmartScanSharedState::Stage AppSmartScanPageHost::MakeStage(SmartScanStageKind kind) {
  switch (kind) {
    case SmartScanStageKind::kViruses:
      return std::make_shared<ScanViruses>(stages_);
    case SmartScanStageKind::kUpdates:
      return std::make_shared<ScanForUpdates>(stages_);
    case SmartScanStageKind::kBrowsers: {
      const std::shared_ptr<bcu::ScanBrowsers> scanner = bcu::GetScanBrowsers();
      scanner->UseEngine(context_.Core());
      scanner->UseTasks(&context_.Tasks());
      return scanner;
    }
    case SmartScanStageKind::kHomeDevices:
      return std::make_shared<ScanHomeDevice>(stages_);
    // Cleanup leaves the switch for the final return, as would a value outside the enumeration, so
    // the result is never null.
    case SmartScanStageKind::kCleanup:
      break;
  }
  return std::make_shared<ScanDust>(stages_);
}
