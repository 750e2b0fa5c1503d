/*
 * Keeps the updates page's rows in step with the ScanForUpdates stage of the current smart scan.
 * Attaching clones a template row for each program, and a later notification or timer tick reads
 * each row's product status again, writes it to the row and reports the totals to the stage. The
 * commands start that timer and then ask the stage to resolve one product or all of them. The
 * stage is looked up afresh on every entry, so a page whose run is gone does nothing.
 */
#include "scan/ui/SmartScanResultsUpdater.h"

#include <memory>
#include <string>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/smartscan/stages/ScanForUpdates.h"
#include "scan/smartscan/stages/SmartScanHost.h"

namespace {

// Started by both update commands; handle_timer compares against this id, so other timers still
// reach the base class.
constexpr UINT_PTR kStatusTimer = 10030;
constexpr UINT kStatusTimerPeriod = 1000;
// What the behaviour handles: timers, behaviour events and method calls.
constexpr UINT kSubscription = 784;

// Null when there is no current run, when the run has no such component, or when the component is
// of another type; each caller checks for it.
std::shared_ptr<ScanForUpdates> UpdatesStage() {
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  return run ? std::dynamic_pointer_cast<ScanForUpdates>(run->FindComponent(u"ScanForUpdates")) : nullptr;
}

// The word a row shows for the product's status.
std::u16string RowStatus(const std::string& status) {
  // Several engine states fold into one word: "DOWNLOADING" and "INSTALLING" both give
  // "IN_PROGRESS", while a status named in neither group passes through unchanged. OnChannelNotify
  // counts by these folded words.
  if (status == "CHECKING" || status == "WAITFORAUTOINSTALL" || status == "DOWNLOADING" || status == "INSTALLING") {
    return u"IN_PROGRESS";
  }
  if (status == "READYTOINSTALL" || status == "UPDATEAVALIABLE") {
    return u"TO_UPDATE";
  }
  return crt::Utf8ToUtf16(status);
}

void AppendProgram(htmlayout::dom::element& list, const htmlayout::dom::element& rowTemplate, const std::u16string& id,
                   const ScanForUpdates::Program& program) {
  htmlayout::dom::element row = rowTemplate.clone();
  list.append(row);
  // The clone carries the template's id; dropping it leaves the template the only element that a
  // lookup by that id can find.
  row.remove_attribute("id");
  // Ties the row to its product: OnChannelNotify and UpdateProgram both read the id back from
  // here.
  row.set_attribute("program_id", id.c_str());
  if (htmlayout::dom::element name = row.find_first(".name"); name.is_valid()) {
    name.set_text(program.name.c_str());
  }
  if (htmlayout::dom::element icon = row.find_first(".shell_icon"); icon.is_valid()) {
    if (program.iconPath.empty()) {
      icon.set_attribute("default", u"");
    } else {
      icon.set_attribute("filename", crt::Utf8ToUtf16(program.iconPath).c_str());
    }
  }
}

}  // namespace

SmartScanResultsUpdater::SmartScanResultsUpdater(SmartScanHost& host)
    : ZmBehav("SmartScanResultsUpdater", kSubscription), host_(host) {}

void SmartScanResultsUpdater::attached(HELEMENT element) {
  // Subscribed before the stage is looked for, so the subscription exists even when there is
  // nothing to list yet.
  SubscribeToNotification(AppEvent::kProductStatesChanged, element);
  const std::shared_ptr<ScanForUpdates> stage = UpdatesStage();
  if (!stage) {
    return;
  }
  const htmlayout::dom::element rowTemplate = GetElementByIdInSameWindowOf(element, u"template_tr");
  htmlayout::dom::element list = GetElementByIdInSameWindowOf(element, u"outdated");
  if (rowTemplate.is_valid() && list.is_valid()) {
    for (const auto& [id, program] : stage->CopyPrograms()) {
      AppendProgram(list, rowTemplate, id, program);
    }
  }
  htmlayout::dom::element(element).update(true);
}

BOOL SmartScanResultsUpdater::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId != kStatusTimer) {
    return ZmBehav::handle_timer(element, params);
  }
  // A tick takes the same path as a product notification, so progress shows even when no
  // notification comes.
  OnChannelNotify(element, AppEvent::kProductStatesChanged);
  return TRUE;
}

bool SmartScanResultsUpdater::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"update") {
    UpdateProgram(element, target);
    return true;
  }
  if (name == u"update_all") {
    UpdateAllPrograms(element);
    return true;
  }
  return false;
}

void SmartScanResultsUpdater::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event != AppEvent::kProductsRebuilt && event != AppEvent::kProductStatesChanged) {
    return;
  }
  const std::shared_ptr<ScanForUpdates> stage = UpdatesStage();
  if (!stage) {
    return;
  }
  int32_t toUpdate = 0;
  int32_t inProgress = 0;
  for (htmlayout::dom::element& row : htmlayout::dom::element(element).find_all(".issues > .row")) {
    // Rows without a product id are left alone and enter neither count.
    const char16_t* id = row.get_attribute("program_id");
    if (id == nullptr) {
      continue;
    }
    const std::u16string status = RowStatus(stage->GetProductStatus(crt::Utf16ToUtf8(id)));
    toUpdate += status == u"TO_UPDATE" ? 1 : 0;
    inProgress += status == u"IN_PROGRESS" ? 1 : 0;
    row.set_attribute("status", status.c_str());
    row.update();
  }
  // Done means nothing waits and nothing runs. With one row "DOWNLOADING" and one
  // "UPDATEAVALIABLE" the counts are 1 and 1 and the mark is not set; a list without product rows
  // gives 0 and 0 and sets it.
  if (toUpdate == 0 && inProgress == 0) {
    htmlayout::dom::element(element).set_attribute("update_done", u"");
  }
  stage->SetCounts(toUpdate, inProgress);
}

void SmartScanResultsUpdater::UpdateProgram(HELEMENT element, HELEMENT target) {
  const htmlayout::dom::element row = htmlayout::dom::element(target).find_nearest_parent("[program_id]");
  const char16_t* id = row.is_valid() ? row.get_attribute("program_id") : nullptr;
  const std::shared_ptr<ScanForUpdates> stage = UpdatesStage();
  if (id == nullptr || !stage) {
    return;
  }
  // Copied out of the element's attribute, so the id no longer depends on the row once the page
  // starts changing.
  const std::u16string product = id;
  htmlayout::dom::element(element).set_timer(kStatusTimerPeriod, kStatusTimer);
  stage->Resolve(product.c_str());
}

void SmartScanResultsUpdater::UpdateAllPrograms(HELEMENT element) {
  const std::shared_ptr<ScanForUpdates> stage = UpdatesStage();
  if (!stage) {
    return;
  }
  htmlayout::dom::element(element).set_timer(kStatusTimerPeriod, kStatusTimer);
  // A null product stands for all of them. The task holds its own reference to the stage, which
  // keeps it alive even if the current run is replaced before the worker gets there.
  host_.postWorkerTask([stage] { stage->Resolve(nullptr); });
}
