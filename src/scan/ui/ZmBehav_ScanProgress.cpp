/*
 * Runs the toaster of a scan in progress: its pause, resume and stop buttons, the verdict at the
 * end and the way to the results. The attributes of the toaster's body element carry the state
 * between the methods: init_param names the task, progress_stat turns to "done" at the end, and
 * status holds the outcome. A progress notification or a stop leads to the verdict, which swaps
 * the progress row for the result row and writes status. ShowResults and detached later read
 * status to decide what to open. The smart scan takes its own branch in most of these steps, since
 * its state comes from the current run and not from the log.
 */
#include "scan/ui/ZmBehav_ScanProgress.h"

#include <memory>
#include <string>

#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanTasks.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/ui/ScanToasterHost.h"
#include "scan/ui/ShowScanResultsForTask.h"
#include "scan/ui/UpperCasedString.h"
#include "settings/SettingsPasswordGate.h"
#include "suite/settings/Settings.h"

namespace {

constexpr char16_t kSmartScan[] = u"smart_scan";
constexpr char16_t kSmartScanPageCommand[] = u"load_page:page_smart_scan";
constexpr UINT kDetectionsVerdictString = 6739;
constexpr UINT kErrorsVerdictString = 2173;
constexpr UINT kCleanVerdictString = 6740;
constexpr UINT kSmartScanCleanString = 8555;
constexpr UINT kSmartScanIssuesString = 8556;
constexpr UINT kCleanCloseMilliseconds = 4000;

htmlayout::dom::element ById(HELEMENT toaster, std::u16string_view id) {
  return GetElementByIdInSameWindowOf(toaster, id);
}

// A missing element and a missing attribute both read as empty, so callers need no check of their
// own but cannot tell the two from an empty value.
std::u16string AttributeOf(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

std::u16string InitParam(HELEMENT toaster) { return AttributeOf(ById(toaster, u"body"), "init_param"); }

void SetHidden(HELEMENT toaster, std::u16string_view id, bool hidden) {
  htmlayout::dom::element element = ById(toaster, id);
  // An absent element is skipped, which lets the verdict name fix_now and show_in_main_window even
  // after attached has deleted them.
  if (!element.is_valid()) {
    return;
  }
  if (hidden) {
    // The presence of the attribute hides the element, whatever its value, so showing it means
    // removing the attribute.
    element.set_attribute("hidden", u"");
  } else {
    element.remove_attribute("hidden");
  }
  element.update(true);
}

void Delete(HELEMENT toaster, std::u16string_view id) {
  if (htmlayout::dom::element element = ById(toaster, id); element.is_valid()) {
    element.destroy();
  }
}

void SetBodyAttribute(HELEMENT toaster, const char* name, const char16_t* value) {
  if (htmlayout::dom::element body = ById(toaster, u"body"); body.is_valid()) {
    body.set_attribute(name, value);
    body.update(true);
  }
}

// The verdict's text is set as text, `alarm` ("high_alarm" or "low_alarm") marking it when given.
void ShowVerdictText(HELEMENT toaster, const std::u16string& text, const char* alarm) {
  htmlayout::dom::element verdict = ById(toaster, u"verdict");
  if (!verdict.is_valid()) {
    return;
  }
  verdict.set_text(text.c_str());
  if (alarm != nullptr) {
    verdict.set_attribute(alarm, u"");
  }
  verdict.update(true);
}

// The marker is read as written: the setting is the one of the marker's own store, not of the task.
int32_t ReadBccTask() {
  int32_t value = 0;
  // A setting that cannot be read counts as 0, and the result buttons stay.
  return kdw::settings::GetProperty(settings_keys::kTaskBccTask, &value) == 0 ? value : 0;
}

}  // namespace

// Both references are kept, so the context and the host must outlive the behaviour.
ZmBehav_ScanProgress::ZmBehav_ScanProgress(ZmAppContext& context, ScanToasterHost& host)
    : ZmBehav("ZmBehav_ScanProgress", kSubscription), context_(context), host_(host) {}

void ZmBehav_ScanProgress::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kScanProgress, element);
  // The template's progress bar and buttons join the progress row: their clicks reach this behaviour, and the
  // verdict hides them with the row.
  htmlayout::dom::element row = ById(element, u"progress_row");
  htmlayout::dom::element panel = ById(element, u"progress_panel");
  if (row.is_valid() && panel.is_valid() && panel.parent() != row) {
    panel.detach();
    row.append(panel);
  }
  // The smart scan gets no pause or resume, and its two result buttons are redirected to the
  // command that opens its page.
  if (InitParam(element) == kSmartScan) {
    Delete(element, u"pause");
    Delete(element, u"resume");
    for (const char16_t* id : {u"show_in_main_window", u"fix_now"}) {
      if (htmlayout::dom::element button = ById(element, id); button.is_valid()) {
        button.set_attribute("zm_command", kSmartScanPageCommand);
      }
    }
  }
  // Applies to the smart scan too, so it removes the buttons that were just redirected.
  if (ReadBccTask() != 0) {
    Delete(element, u"show_in_main_window");
    Delete(element, u"fix_now");
  }
}

// The toaster's window may already be on its way out: its elements are found from the document's root.
void ZmBehav_ScanProgress::detached(HELEMENT element) {
  ZmBehav::detached(element);
  const htmlayout::dom::element root = htmlayout::dom::element(element).root();
  htmlayout::dom::element body = root.is_valid() ? root.find_first("#body") : htmlayout::dom::element();
  const std::u16string task = AttributeOf(body, "init_param");
  // A toaster that goes away with detections, or with smart scan issues, still unacknowledged
  // brings up the results by itself; low_alert does not. An invalid root leaves the task empty, so
  // the search on it is not reached.
  if (task.empty() || !root.find_first("*[status=\"high_alert\"]").is_valid()) {
    return;
  }
  if (task == kSmartScan) {
    host_.RunCommand(kSmartScanPageCommand);
    return;
  }
  if (ReadBccTask() != 0 || AttributeOf(body, "scan-result-btn-state") == u"clicked") {
    return;
  }
  SeenActiveTasks().erase(task);
  // Marked before the dialog runs, so nothing while it is open opens the results a second time.
  body.set_attribute("scan-result-btn-state", u"");
  ShowScanResultsForTask(context_, host_, task, u"show_vir_found");
}

bool ZmBehav_ScanProgress::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  // The smart scan's results are its page, which the button's own command opens.
  if (name == u"fix_now" && InitParam(element) == kSmartScan) {
    return false;
  }
  using Handler = void (ZmBehav_ScanProgress::*)(HELEMENT);
  static constexpr std::pair<std::u16string_view, Handler> kCommands[] = {
      {u"resume", &ZmBehav_ScanProgress::ResumeScan},
      {u"pause", &ZmBehav_ScanProgress::PauseScan},
      {u"stop", &ZmBehav_ScanProgress::StopScan},
      {u"fix_now", &ZmBehav_ScanProgress::ShowResults},
  };
  for (const auto& [word, handler] : kCommands) {
    if (word == name) {
      (this->*handler)(element);
      return true;
    }
  }
  // Names outside the table are reported as not handled.
  return false;
}

void ZmBehav_ScanProgress::OnChannelNotify(HELEMENT element, AppEvent event) {
  // The attribute is tested at every progress notification, so the verdict can be shown more than
  // once and its steps have to bear repeating.
  if (event == AppEvent::kScanProgress && AttributeOf(ById(element, u"body"), "progress_stat") == u"done") {
    OnScanDone(element);
  }
}

void ZmBehav_ScanProgress::OnScanDone(HELEMENT toaster) {
  const std::u16string task = InitParam(toaster);
  if (task == kSmartScan) {
    ShowSmartScanVerdict(toaster);
  } else if (!task.empty()) {
    ShowTaskVerdict(toaster, task);
  }
}

void ZmBehav_ScanProgress::ShowTaskVerdict(HELEMENT toaster, const std::u16string& task) {
  IZemroLog* log = context_.Log();
  // Without the log there is no verdict to read, and the toaster keeps its progress row.
  if (log == nullptr) {
    return;
  }
  const SessionVerdict verdict =
      GetSessionVerdict(*log, GetLastTaskSession(*log, task.c_str(), static_cast<DWORD>(task.size())));
  SetHidden(toaster, u"progress_row", true);
  SetHidden(toaster, u"scan_result_row", false);
  // A scan that found nothing needs no answer from the user: the toaster is told to close after 4
  // seconds and status is not set, so detached opens nothing.
  if (verdict == kSessionNothingFound) {
    ShowVerdictText(toaster, UpperCasedString(kCleanVerdictString), nullptr);
    host_.CloseVisibleScanToaster(true, kCleanCloseMilliseconds);
    return;
  }
  // Any verdict other than these two is shown as errors.
  const bool detections = verdict == kSessionDetectionsFound;
  ShowVerdictText(toaster, UpperCasedString(detections ? kDetectionsVerdictString : kErrorsVerdictString),
                  detections ? "high_alarm" : "low_alarm");
  SetHidden(toaster, u"fix_now", false);
  SetHidden(toaster, u"show_in_main_window", true);
  // This value decides what follows: high_alert makes detached open the results if the user has
  // not, and both values select the view in ShowResults.
  SetBodyAttribute(toaster, "status", detections ? u"high_alert" : u"low_alert");
  if (detections) {
    SetBodyAttribute(toaster, "style_modifier", u"alert");
  }
}

void ZmBehav_ScanProgress::ShowSmartScanVerdict(HELEMENT toaster) {
  // The shared pointer keeps the run's state alive while the verdict is worked out; with no run
  // the toaster stays as it is.
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  if (!run) {
    return;
  }
  SetHidden(toaster, u"scan_result_row", false);
  SetHidden(toaster, u"progress_row", true);
  Delete(toaster, u"running");
  if (run->IsAllClean(true)) {
    ShowVerdictText(toaster, htmlui::LanguageString(kSmartScanCleanString), nullptr);
    host_.CloseVisibleScanToaster(true, kCleanCloseMilliseconds);
    return;
  }
  ShowVerdictText(toaster, htmlui::LanguageString(kSmartScanIssuesString), nullptr);
  // With this status, detached opens the smart scan page when the toaster goes away.
  SetBodyAttribute(toaster, "status", u"high_alert");
  SetBodyAttribute(toaster, "style_modifier", u"alert");
}

void ZmBehav_ScanProgress::PauseScan(HELEMENT toaster) {
  IZemroCore* core = context_.Core();
  // The core is tested first, so the password check is not reached when there is nothing to pause
  // with.
  if (core == nullptr || !PassSettingsPassword(context_, kAreaScan)) {
    return;
  }
  const std::u16string task = InitParam(toaster);
  core->PauseTask(task.c_str(), 0);
  host_.ScanTracker().Refresh();
}

// Needs no password check, unlike pausing and stopping.
void ZmBehav_ScanProgress::ResumeScan(HELEMENT toaster) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  const std::u16string task = InitParam(toaster);
  core->ResumeTask(task.c_str(), 0);
  host_.ScanTracker().Refresh();
}

void ZmBehav_ScanProgress::StopScan(HELEMENT toaster) {
  IZemroCore* core = context_.Core();
  const std::u16string task = InitParam(toaster);
  if (core == nullptr || task.empty() || !PassSettingsPassword(context_, kAreaScan)) {
    return;
  }
  if (task != kSmartScan) {
    core->StopTask(task.c_str(), 0);
  } else if (const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load()) {
    // There may be no current stage; the run is marked as stopped all the same.
    if (const SmartScanSharedState::Stage stage = run->CurrentStage()) {
      stage->Stop();
    }
    run->runState = kSmartScanStopped;
  }
  host_.ScanTracker().Refresh();
  // The verdict is shown at once, without waiting for a notification that finds progress_stat
  // "done", and after the stop has been requested.
  OnScanDone(toaster);
}

void ZmBehav_ScanProgress::ShowResults(HELEMENT toaster) {
  const std::u16string task = InitParam(toaster);
  if (task.empty()) {
    return;
  }
  const std::u16string status = AttributeOf(ById(toaster, u"body"), "status");
  // The view follows the verdict: detections open the list of finds, errors the list of errors.
  const std::u16string view = status == u"high_alert"  ? u"show_vir_found"
                              : status == u"low_alert" ? u"show_err_found"
                                                       : u"";
  SeenActiveTasks().erase(task);
  host_.CloseVisibleScanToaster(false, 0);
  // This is the value detached compares with before it opens a task's results by itself.
  SetBodyAttribute(toaster, "scan-result-btn-state", u"clicked");
  ShowScanResultsForTask(context_, host_, task, view);
}
