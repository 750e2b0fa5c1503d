/*
 * Drives a smart-scan page from a shared run object that lives outside the page, so a page opened
 * later can pick up where the run stands. The run's runState selects the view, and each view
 * change writes the new state back together with the page attributes. While a page ticks, a window
 * timer posts an event to its root, OnTick queries the current stage, and the answer either
 * refreshes the progress, starts the next stage or brings up a report. Commands from the result
 * pages move through the stages' results and end in the second report. Showing a report stops the
 * tick, so code that wants ticks on a report has to start them afterwards.
 */
#include "scan/ui/ZmBehav_SmartScan.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/RunningScanRefresh.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/ui/ScanTaskRequests.h"
#include "scan/ui/SmartScanPageHost.h"
#include "scan/ui/SmartScanSlider.h"
#include "scan/ui/SmartScanStageSelection.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"

namespace {

constexpr UINT kScanningString = 276;
constexpr UINT kPausedString = 487;
// These are compared with SmartScanStatus::state. ShowProgress tests for the range from
// kStageRunning to kStageShownPaused, so 1, 2 and 3 must stay consecutive and keep meaning a stage
// that is still under way.
constexpr int32_t kStageRunning = 1;
constexpr int32_t kStagePaused = 2;
constexpr int32_t kStageShownPaused = 3;
constexpr int32_t kStageStopped = 4;
constexpr int32_t kStageFinished = 5;
constexpr int32_t kStageNotRunning = 0;
constexpr char16_t kBootScreen[] = u"res:smart_scan_dust_boot_screen";
constexpr char16_t kCleanupStage[] = u"ScanDust";

// The root is stored beside the period because the timer callback receives only a window and needs
// an element to post to.
struct Tick {
  htmlayout::dom::element root;
  UINT milliseconds = 0;
};

// The ticking pages by the window whose timer 10019 ticks for them.
std::map<HWND, Tick>& TickingPages() {
  // One table serves all instances, since the timer callback is static and has no page object.
  // Keying by window means a window ticks for one page at a time.
  static std::map<HWND, Tick> pages;
  return pages;
}

// Returns an owning pointer, so a method can go on using its run even if StartSmartScan replaces
// the current one meanwhile. It is null when there is no run, which callers have to check.
std::shared_ptr<SmartScanSharedState> CurrentRun() { return CurrentSmartScan().load(); }

htmlayout::dom::element ById(HELEMENT root, std::u16string_view id) { return GetElementByIdInSameWindowOf(root, id); }

void SetText(HELEMENT root, std::u16string_view id, const std::u16string& text) {
  if (htmlayout::dom::element element = ById(root, id); element.is_valid()) {
    element.set_text(text.c_str(), text.size());
  }
}

// A missing element, a missing attribute and an empty attribute all give empty text, so callers
// can compare the result without further checks.
std::u16string AttributeText(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

// The verdicts and the boot offer of the views a new one replaces.
void RemoveViewAttributes(HELEMENT root) {
  htmlayout::dom::element page(root);
  for (const char* name : {"clean_verdict", "scan_verdict", "dr_cleaning", "boot_offer"}) {
    page.remove_attribute(name);
  }
}

void LoadIntoResultArea(HELEMENT root, const std::u16string& url) {
  if (htmlayout::dom::element area = ById(root, u"scan_result"); area.is_valid()) {
    area.request_data(url.c_str());
  }
}

// The copy loses its id so that a later lookup by id still finds the template and not a copy. It
// is not part of the page until the caller appends it; a missing template gives an invalid
// element.
htmlayout::dom::element CloneTemplate(HELEMENT root, std::u16string_view id) {
  const htmlayout::dom::element original = ById(root, id);
  if (!original.is_valid()) {
    return {};
  }
  htmlayout::dom::element copy = original.clone();
  copy.remove_attribute("id");
  return copy;
}

// 1 resolved or clean; 3 still working; everything else, an error. 0, 2 and 3 leave something to do.
std::u16string ReportStatusWord(int32_t value) {
  if (value == 1) {
    return u"ok";
  }
  return value == 3 ? u"working" : u"error";
}

// The word and the issue test are separate: 3 is shown as working yet still counts as an issue,
// while a value such as 4 is shown as an error but does not count.
bool CountsAsIssue(int32_t value) { return value == 0 || value == 2 || value == 3; }

std::u16string Decimal(int32_t value) { return crt::Utf8ToUtf16(std::to_string(value)); }

}  // namespace

ZmBehav_SmartScan::ZmBehav_SmartScan(ZmAppContext& context, SmartScanPageHost& host)
    : ZmBehav("ZmBehav_SmartScan", kSubscription), context_(context), host_(host) {}

// After a normal detach root_ is empty and there is nothing to do. Otherwise the static table
// would keep the root and its timer beyond this object.
ZmBehav_SmartScan::~ZmBehav_SmartScan() {
  if (root_.is_valid()) {
    StopTick(root_);
  }
}

void ZmBehav_SmartScan::detached(HELEMENT element) {
  // root_ may already belong to a page attached later, so it is cleared only when it is the
  // element being detached.
  if (root_ == htmlayout::dom::element(element)) {
    root_ = {};
  }
  if (const std::shared_ptr<SmartScanSharedState> run = CurrentRun()) {
    run->Leave();
  }
  StopTick(element);
  ZmBehav::detached(element);
}

// Chooses the view from the state of an existing run, and starts a new run only when there is
// none. A page reopened in the middle of the result pages does not return to them:
// kSmartScanResolving leads to the second report, and ShowReport then moves the run to
// kSmartScanResolveReport.
void ZmBehav_SmartScan::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kSkipfastCleaning, element);
  SubscribeToNotification(AppEvent::kSkipfastBooted, element);
  SubscribeToNotification(AppEvent::kBootCleanOffer, element);
  // OnHtmCommand gets no element, so the commands of the result pages depend on this being set.
  root_ = element;
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    StartSmartScan(element);
    return;
  }
  switch (run->runState) {
    case kSmartScanScanning:
      ShowRunning(element);
      break;
    case kSmartScanResolving:
    case kSmartScanResolveReport:
      ShowReport(element, ReportKind::kAfterResolving);
      break;
    case kSmartScanScanReport:
      ShowReport(element, ReportKind::kAfterScanning);
      break;
    case kSmartScanStopped:
      root_.set_attribute("status", u"stopped");
      root_.update();
      break;
    default:
      break;
  }
}

// The tick event is also passed on to the base class, like every other event.
BOOL ZmBehav_SmartScan::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kTickEvent) {
    OnTick(element);
  }
  return ZmBehav::handle_event(element, event);
}

// The command word is the third token, so shorter commands are refused. False means the command
// was not recognised; a known word returns true even when there was no page to move to.
bool ZmBehav_SmartScan::OnHtmCommand(ZmHtm_Command& command) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  if (tokens.size() < 3) {
    return false;
  }
  const std::u16string& word = tokens[2];
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  SmartScanSlider* slider = SmartScanSlider::Current();
  if (word == u"skip") {
    if (run) {
      // The stage on show has to be skipped before ShowNextResult moves the run's result position
      // on.
      if (const SmartScanSharedState::Stage stage = run->CurrentResult()) {
        stage->Skip();
      }
    }
    // The slider moves only when a result page was really shown. At the end ShowNextResult returns
    // false, shows the report, and the slider stays where it is.
    if (ShowNextResult(root_) && slider != nullptr) {
      slider->NextSliderStep();
    }
  } else if (word == u"back") {
    if (ShowPrevResult(root_) && slider != nullptr) {
      slider->PrevSliderStep();
    }
  } else if (word == u"rescan") {
    StartSmartScan(root_);
  } else if (word == u"resolve_all") {
    // The tick is stopped and the state set to kSmartScanResolving before the first result page is
    // requested; if no stage has a result, ShowNextResult goes straight to the second report.
    StopTick(root_);
    if (slider != nullptr) {
      slider->ResetSlider();
    }
    if (run) {
      run->runState = kSmartScanResolving;
    }
    ShowNextResult(root_);
  } else {
    return false;
  }
  return true;
}

bool ZmBehav_SmartScan::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT /*target*/) {
  if (name == u"stop") {
    Stop(element);
    return true;
  }
  if (name == u"pause_resume") {
    PauseResume(element);
    return true;
  }
  return false;
}

void ZmBehav_SmartScan::OnChannelNotify(HELEMENT element, AppEvent event) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  // Both events matter only while the clean-up stage's own result is the one on show. During the
  // scan, or on another stage's result page, they are ignored so that they cannot replace that
  // view.
  if (event == AppEvent::kSkipfastCleaning || event == AppEvent::kSkipfastBooted) {
    if (!run || run->runState != kSmartScanResolving) {
      return;
    }
    const SmartScanSharedState::Stage cleanup = run->FindComponent(kCleanupStage);
    if (!cleanup || cleanup != run->CurrentResult()) {
      return;
    }
    // If the cleaning is running, the half-second tick follows it and OnTick brings up the report
    // when it ends. If it is already over, no tick is needed and the report is shown at once.
    if (RefreshProgress(element).state == kStageRunning) {
      StartTick(element, kRunningTickMilliseconds);
    } else {
      ShowReport(element, ReportKind::kAfterResolving);
    }
    return;
  }
  if (event == AppEvent::kBootCleanOffer) {
    kdw::settings::SetProperty(settings_keys::kDustRangerCleaningResult, int32_t{2});
    // The old view attributes go first because boot_offer is among those removed; the other way
    // round, the offer just set would be lost. The offer is shown even without a run, and only the
    // state change needs one.
    RemoveViewAttributes(element);
    htmlayout::dom::element page(element);
    page.set_attribute("boot_offer", u"");
    page.update();
    if (run) {
      run->runState = kSmartScanResolving;
    }
    LoadIntoResultArea(element, kBootScreen);
  }
}

bool ZmBehav_SmartScan::MayControlRun() { return MayControlScanRun(context_); }

void ZmBehav_SmartScan::Stop(HELEMENT element) {
  if (!MayControlRun()) {
    return;
  }
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  // The tick must end before the stage is stopped: OnTick counts a stopped stage as over and would
  // start the next one. With no current stage, the page and the run are still marked as stopped.
  StopTick(element);
  if (const SmartScanSharedState::Stage stage = run->CurrentStage()) {
    stage->Stop();
  }
  htmlayout::dom::element page(element);
  page.set_attribute("status", u"stopped");
  run->runState = kSmartScanStopped;
  page.update();
  host_.ScanTracker().Refresh();
}

// The page's status attribute, not the stage's own state, decides the direction: paused resumes,
// anything else pauses. The attribute is left alone here, since ShowProgress writes it from what
// the stage reports.
void ZmBehav_SmartScan::PauseResume(HELEMENT element) {
  if (!MayControlRun()) {
    return;
  }
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  const SmartScanSharedState::Stage stage = run->CurrentStage();
  if (!stage) {
    return;
  }
  // The page shows the new state on the next tick.
  if (crt::EqualsIgnoreAsciiCase(AttributeText(htmlayout::dom::element(element), "status"), u"paused")) {
    stage->Resume();
  } else {
    stage->Pause();
  }
}

void ZmBehav_SmartScan::StartSmartScan(HELEMENT root) {
  // The new run has to be in place first, because AdvanceSmartScan and ShowRunning fetch the
  // current run themselves. A method still holding the old run keeps it alive until it returns.
  ReplaceCurrentSmartScan(std::make_unique<SmartScanSharedState>());
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  BuildSmartScanStages(*run);
  AdvanceSmartScan(root);
  // When no stage started, the scan report is shown already.
  if (run->runState == kSmartScanScanning) {
    ShowRunning(root);
  }
  host_.ScanTracker().Refresh();
}

// Fills the run with the selected stages. Apart from the virus stage, each is prepared with Init
// first, where 0 means it can take part. Updates and browsers use the fixed quick weight; the
// other three use the selection's shared weight. Without a core no stage is added.
void ZmBehav_SmartScan::BuildSmartScanStages(SmartScanSharedState& run) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  const SmartScanSelection selection = SelectSmartScanStages(*core, context_.Product());
  if (selection.viruses) {
    run.AddComponent(selection.sharedWeight, host_.MakeStage(SmartScanStageKind::kViruses));
  }
  if (selection.updates) {
    const SmartScanSharedState::Stage updates = host_.MakeStage(SmartScanStageKind::kUpdates);
    if (updates->Init() == 0) {
      run.AddComponent(kQuickStageWeight, updates);
    }
  }
  if (selection.browsers) {
    // The browser scanner takes part whatever its preparation answers.
    const SmartScanSharedState::Stage browsers = host_.MakeStage(SmartScanStageKind::kBrowsers);
    browsers->Init();
    run.AddComponent(kQuickStageWeight, browsers);
  }
  for (const auto& [selected, kind] : {std::pair{selection.homeDevices, SmartScanStageKind::kHomeDevices},
                                       std::pair{selection.cleanup, SmartScanStageKind::kCleanup}}) {
    if (!selected) {
      continue;
    }
    // A stage that cannot take part leaves its share of the progress unused.
    const SmartScanSharedState::Stage stage = host_.MakeStage(kind);
    if (stage->Init() == 0) {
      run.AddComponent(selection.sharedWeight, stage);
    }
  }
}

// Moves on until a stage starts or none is left. If the next stage fails to start and the one
// after it returns 0, one call passes both markers and leaves the second stage running for the
// tick to follow. With no stage left, it ends the tick and shows the scan report.
void ZmBehav_SmartScan::AdvanceSmartScan(HELEMENT root) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  for (;;) {
    const SmartScanSharedState::Stage stage = run->NextStage();
    if (!stage) {
      StopTick(root);
      ShowReport(root, ReportKind::kAfterScanning);
      host_.ScanTracker().Refresh();
      return;
    }
    if (const htmlayout::dom::element markers = ById(root, u"major_progress"); markers.is_valid()) {
      // The markers are children in stage order, so currentStage is the index. On a new run this
      // can happen before ShowRunning has built them; a missing child is skipped, and ShowRunning
      // sets the passed marks again from currentStage.
      if (htmlayout::dom::element marker = markers.child(static_cast<UINT>(run->currentStage)); marker.is_valid()) {
        marker.set_attribute("passed", u"1");
      }
    }
    // A stage that does not start is passed over at once.
    if (stage->Start() == 0) {
      return;
    }
  }
}

void ZmBehav_SmartScan::ShowRunning(HELEMENT root) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  const std::vector<SmartScanSharedState::Stage> stages = run->CopyStages();
  if (stages.empty()) {
    return;
  }
  if (htmlayout::dom::element markers = ById(root, u"major_progress"); markers.is_valid()) {
    // Old markers are cleared because this view can be shown more than once on the same page, and
    // the markers would otherwise pile up.
    markers.set_html("");
    for (size_t index = 0; index < stages.size(); ++index) {
      htmlayout::dom::element marker = CloneTemplate(root, u"magor_progress_step_template");
      if (!marker.is_valid()) {
        break;
      }
      // With currentStage at 1 and four stages, markers 0 and 1 are passed and 2 and 3 are not.
      // The cast keeps the comparison signed, so a negative currentStage would mark none.
      if (run->currentStage >= static_cast<int32_t>(index)) {
        marker.set_attribute("passed", u"1");
      }
      markers.append(marker);
    }
  }
  htmlayout::dom::element page(root);
  page.set_attribute("status", u"running");
  RemoveViewAttributes(root);
  run->runState = kSmartScanScanning;
  page.update();
  // Refreshing now fills in the progress without waiting half a second for the first tick. It must
  // follow the running status set above, because for a paused stage ShowProgress replaces that
  // with paused.
  RefreshProgress(root);
  StartTick(root, kRunningTickMilliseconds);
}

void ZmBehav_SmartScan::OnTick(HELEMENT root) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  htmlayout::dom::element page(root);
  // The slow tick started by ShowNextResult arrives here. Nothing is redrawn while the page still
  // carries the report status.
  if (run->runState == kSmartScanResolveReport) {
    if (AttributeText(page, "status") != u"report") {
      ShowReport(root, ReportKind::kAfterResolving);
    }
    return;
  }
  const SmartScanStatus status = RefreshProgress(root);
  // In this state the tick follows a cleaning, not a scan, so the end of the work leads to the
  // report and never to AdvanceSmartScan.
  if (run->runState == kSmartScanResolving) {
    if (status.state == kStageRunning) {
      page.set_attribute("dr_cleaning", u"");
      page.update();
      return;
    }
    // Once the cleaning is over, the state must leave kCleanupStartedFromResults; otherwise
    // ShowResultPage would go on sparing the tick on later result pages.
    if (run->cleanupState == kCleanupStartedFromResults) {
      run->cleanupState = kCleanupOver;
    }
    page.remove_attribute("dr_cleaning");
    ShowReport(root, ReportKind::kAfterResolving);
    return;
  }
  // Paused states are not over, so a paused stage keeps its turn. A finished stage, state 5, lets
  // the run advance when hold is 0; with hold at 1 it stays current, and ShowProgress gives the
  // page the report status.
  const bool over = status.state == kStageNotRunning || status.state == kStageFinished || status.state == kStageStopped;
  if (status.hold == 0 && over) {
    AdvanceSmartScan(root);
  }
}

SmartScanStatus ZmBehav_SmartScan::RefreshProgress(HELEMENT root) {
  SmartScanStatus status;
  int32_t overall = 0;
  if (const std::shared_ptr<SmartScanSharedState> run = CurrentRun()) {
    run->QueryStatus(status, overall);
  }
  ShowProgress(root, status, overall);
  return status;
}

void ZmBehav_SmartScan::ShowProgress(HELEMENT root, const SmartScanStatus& status, int32_t overall) {
  htmlayout::dom::element page(root);
  std::u16string statusText;
  if (status.state == kStageRunning) {
    statusText = status.text.empty() ? htmlui::LanguageString(kScanningString) : status.text;
    page.set_attribute("status", u"running");
  } else if (status.state == kStagePaused || status.state == kStageShownPaused) {
    statusText = htmlui::LanguageString(kPausedString);
    page.set_attribute("status", u"paused");
  } else if (status.state == kStageStopped) {
    page.set_attribute("status", u"stopped");
  } else if (status.state == kStageFinished && status.hold == 1) {
    page.set_attribute("status", u"report");
  }
  // Only running and paused stages update the figures, so a stopped or finished stage leaves the
  // last percent standing. An overall of 42 becomes 42 in the percent attribute and 42% in the
  // text.
  if (status.state >= kStageRunning && status.state <= kStageShownPaused) {
    if (htmlayout::dom::element progress = ById(root, u"progress"); progress.is_valid()) {
      progress.set_attribute("percent", Decimal(overall).c_str());
    }
    // Both paused states set the status to paused, but only kStagePaused sets this separate
    // attribute; kStageShownPaused removes it.
    if (status.state == kStagePaused) {
      page.set_attribute("paused", u"");
    } else {
      page.remove_attribute("paused");
    }
    if (htmlayout::dom::element hidden = ById(root, u"hidden_progress"); hidden.is_valid()) {
      // The hidden element carries the percent as a value, and the Windows accessibility event
      // tells assistive tools such as screen readers that it changed, which redrawing the visible
      // text does not do.
      hidden.set_value(json::value(static_cast<int>(overall)));
      NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, page.get_element_hwnd(true), static_cast<LONG>(hidden.get_element_uid()),
                     0);
    }
    SetText(root, u"percent", Decimal(overall) + u"%");
  }
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  if (const SmartScanSharedState::Stage stage = run->CurrentStage()) {
    SetText(root, u"scan_step_desc", htmlui::LanguageString(stage->GetTitleId()));
  }
  // Stopped, finished and idle stages leave statusText empty, so the previous status line stays.
  if (!statusText.empty()) {
    SetText(root, u"scan_status_desc", statusText);
  }
}

// Rebuilds the table from the run's stages, then records the verdict in both the run and the page.
// It ends any tick first, which keeps OnTick from drawing progress over the report.
void ZmBehav_SmartScan::ShowReport(HELEMENT root, ReportKind kind) {
  StopTick(root);
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  if (!run) {
    return;
  }
  const bool afterResolving = kind == ReportKind::kAfterResolving;
  htmlayout::dom::element table = ById(root, u"issues_table");
  if (table.is_valid()) {
    // Child 0 is kept and the rows after it are removed. Destroying child 1 moves the next row
    // into its place, so the index stays 1.
    while (table.children_count() > 1) {
      table.child(1).destroy();
    }
  }
  bool issues = false;
  for (const SmartScanSharedState::Stage& stage : run->CopyStages()) {
    const int32_t value = afterResolving ? stage->GetResolveState() : stage->IsClean();
    // The issue is counted before the row is cloned, so a missing template cannot change the
    // verdict. Values of 1, 3 and 1 give the rows ok, working and ok, and the verdict has_issues.
    issues = issues || CountsAsIssue(value);
    htmlayout::dom::element row = CloneTemplate(root, u"report_template_item");
    if (!row.is_valid()) {
      continue;
    }
    const std::u16string word = ReportStatusWord(value);
    if (htmlayout::dom::element desc = row.find_first(".desc"); desc.is_valid()) {
      const std::u16string title = htmlui::LanguageString(stage->GetTitleId());
      desc.set_text(title.c_str(), title.size());
    }
    if (htmlayout::dom::element status = row.find_first(".status"); status.is_valid()) {
      status.set_attribute("status", word.c_str());
    }
    row.set_attribute("status", word.c_str());
    // The stages' texts are the program's own markup from the language module.
    if (htmlayout::dom::element text = row.find_first(".status_text"); text.is_valid()) {
      text.set_html(crt::Utf16ToUtf8(afterResolving ? stage->GetResolveText() : stage->GetScanText()));
    }
    if (table.is_valid()) {
      table.append(row);
    }
  }
  htmlayout::dom::element page(root);
  const char16_t* verdict = issues ? u"has_issues" : u"no_issues";
  // The two verdict attributes exclude each other, so each branch removes the other's before
  // setting its own. The new runState is also what attached uses to bring back the same report.
  if (afterResolving) {
    run->runState = kSmartScanResolveReport;
    run->resolveClean = issues ? 0 : 1;
    page.remove_attribute("scan_verdict");
    page.set_attribute("clean_verdict", verdict);
    host_.Tracker().TrackEvent(0, u"page", u"smart_scan_clean_results", u"");
  } else {
    run->runState = kSmartScanScanReport;
    run->scanClean = issues ? 0 : 1;
    page.remove_attribute("clean_verdict");
    page.set_attribute("scan_verdict", verdict);
    host_.Tracker().TrackEvent(0, u"page", u"smart_scan_results", u"");
  }
  page.set_attribute("status", u"report");
  page.update();
  if (htmlayout::dom::element area = ById(root, u"scan_result"); area.is_valid()) {
    area.update();
  }
}

bool ZmBehav_SmartScan::ShowNextResult(HELEMENT root) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  bool first = false;
  if (run) {
    if (const SmartScanSharedState::Stage stage = run->NextResult(first)) {
      ShowResultPage(root, first, stage);
      return true;
    }
  }
  // ShowReport stops the tick, so the slow one has to be started after it. The false result tells
  // OnHtmCommand that no page was shown.
  ShowReport(root, ReportKind::kAfterResolving);
  StartTick(root, kReportTickMilliseconds);
  return false;
}

// Unlike ShowNextResult, reaching the end here brings up no report: with nothing before the
// current result, it returns false and the slider does not move.
bool ZmBehav_SmartScan::ShowPrevResult(HELEMENT root) {
  RemoveViewAttributes(root);
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  bool first = false;
  const SmartScanSharedState::Stage stage = run ? run->PrevResult(first) : nullptr;
  if (!stage) {
    return false;
  }
  ShowResultPage(root, first, stage);
  return true;
}

void ZmBehav_SmartScan::ShowResultPage(HELEMENT root, bool first, const SmartScanSharedState::Stage& stage) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentRun();
  RemoveViewAttributes(root);
  // The report's tick would show the report again over the page; only the clean-up service's cleaning is
  // followed on a result page.
  if (run && run->cleanupState != kCleanupStartedFromResults) {
    StopTick(root);
  }
  if (run) {
    run->runState = kSmartScanResolving;
  }
  LoadIntoResultArea(root, stage->GetResultPage());
  // The first result has nothing to go back to, so its back button is hidden. The button is looked
  // up inside the result area, so this has to come after the load.
  if (first) {
    if (const htmlayout::dom::element area = ById(root, u"scan_result"); area.is_valid()) {
      if (htmlayout::dom::element back = area.find_first("#back"); back.is_valid()) {
        back.set_attribute("hidden", u"");
      }
    }
  }
  htmlayout::dom::element page(root);
  page.set_attribute("status", u"resolving");
  page.update();
}

UINT ZmBehav_SmartScan::TickPeriod(HELEMENT root) {
  for (const auto& [window, tick] : TickingPages()) {
    if (tick.root == htmlayout::dom::element(root)) {
      return tick.milliseconds;
    }
  }
  return 0;
}

// Can be called while the page already ticks: the table entry is overwritten, and SetTimer with
// the same window and id replaces the timer, so changing from 5000 to 500 milliseconds needs no
// StopTick. A root without a window gets no tick.
void ZmBehav_SmartScan::StartTick(HELEMENT root, UINT milliseconds) {
  const HWND window = htmlayout::dom::element(root).get_element_hwnd(true);
  if (window == nullptr) {
    return;
  }
  TickingPages()[window] = Tick{htmlayout::dom::element(root), milliseconds};
  SetTimer(window, kTickTimer, milliseconds, &ZmBehav_SmartScan::OnTickTimer);
}

void ZmBehav_SmartScan::StopTick(HELEMENT root) {
  // The entry is found by root, and the window to kill the timer on comes from the table, so the
  // element need not have a window any more. Erasing invalidates the iterator, hence the immediate
  // return.
  auto& pages = TickingPages();
  for (auto entry = pages.begin(); entry != pages.end(); ++entry) {
    if (entry->second.root == htmlayout::dom::element(root)) {
      KillTimer(entry->first, kTickTimer);
      pages.erase(entry);
      return;
    }
  }
}

void ZmBehav_SmartScan::OnTickTimer(HWND window, UINT, UINT_PTR, DWORD) {
  // KillTimer does not remove a timer message already in the queue, so a late one can arrive after
  // StopTick; with no entry it is ignored. Posting the event lets OnTick run after this callback
  // has returned.
  const auto found = TickingPages().find(window);
  if (found != TickingPages().end()) {
    found->second.root.post_event(kTickEvent);
  }
}
