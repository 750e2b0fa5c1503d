/*
 * Shows the issue count of the current run's ScanViruses stage and starts its resolve on the
 * worker. The resolve's end arrives as a kItemActionsDone message, which marks the page resolved
 * and puts the arrow cursor back. Page and worker share only the stage, which each side holds by
 * shared pointer.
 */
#include "scan/ui/SmartScanResultsViruses.h"

#include <memory>

#include "app/base/texts/TextConversion.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "notify/core/AppEvent.h"
#include "notify/core/CMessage.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "win32/Recorders.h"

namespace {

constexpr char16_t kStageName[] = u"ScanViruses";

// Null when no smart scan is current or the run has no virus stage.
SmartScanSharedState::Stage VirusStage() {
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  return run ? run->FindComponent(kStageName) : nullptr;
}

}  // namespace

SmartScanResultsViruses::SmartScanResultsViruses(SmartScanHost& host)
    : ZmBehav("SmartScanResultsViruses", HANDLE_BEHAVIOR_EVENT), host_(host) {}

void SmartScanResultsViruses::attached(HELEMENT element) {
  // Comes before the early return, so the page hears the end of a resolve even if it found no
  // stage now.
  SubscribeToNotification(AppEvent::kItemActionsDone, element);
  const SmartScanSharedState::Stage stage = VirusStage();
  if (!stage) {
    return;
  }
  SmartScanStatus status;
  stage->GetStatus(status);
  htmlayout::dom::element count = GetElementByIdInSameWindowOf(element, u"threats_count");
  if (count.is_valid()) {
    count.set_text(IntToWString(status.issues).c_str());
  }
  htmlayout::dom::element(element).update();
}

bool SmartScanResultsViruses::OnCommand(std::u16string_view name, HELEMENT /*element*/, HELEMENT /*target*/) {
  if (name != u"resolve_all") {
    return false;
  }
  if (const SmartScanSharedState::Stage stage = VirusStage()) {
    // The arrow comes back with the stage's summary, when the resolve has ended.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The captured pointer keeps the stage alive until the worker has finished with it; null
    // resolves every item.
    host_.postWorkerTask([stage] { stage->Resolve(nullptr); });
  }
  // The command counts as handled even without a stage, so no other handler is tried for it.
  return true;
}

void SmartScanResultsViruses::OnChannelData(HELEMENT element, const CMessage& message) {
  if (message.Type() != static_cast<int>(AppEvent::kItemActionsDone)) {
    return;
  }
  // Set on any message of this type, whatever it carries.
  htmlayout::dom::element(element).set_attribute("status", u"resolved");
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
