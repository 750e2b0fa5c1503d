/*
 * Keeps a page in step with the clean-up service by reading the engine's task records on a timer
 * and on notifications. Each refresh condenses the records into one view, compares its state with
 * the one remembered for that page to notice a run beginning or ending, and then writes status,
 * percentage and text into the page's elements. While the engine is missing or its service is
 * stopped, the page shows that instead and the timer keeps asking. Several pages may be attached
 * at once, each with its own remembered progress.
 */
#include "tools/skipfast/ZmBehav_Skipfast.h"

#include <array>
#include <charconv>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "browser/CefWindowOwner.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ChildWindowObject.h"
#include "mfc/CWnd.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/settings/Settings.h"
#include "tools/patchmgmt/ReadTaskSessionRecord.h"

namespace {

using htmlayout::dom::element;

// The service's tasks in the order they are read; a task's number is its place here, from 1.
constexpr std::array<const char16_t*, 5> kTasks = {
    u"{DD97123B-2995-45BD-B405-53A4AD2B57C2}", u"{C9E35AC7-7C88-49B1-B97F-3ADAE97855DD}",
    u"{0986ACDC-25DA-4F95-8393-DFC23D105B9B}", u"{6EB9DABB-4176-4287-851E-CCAE762130CB}",
    u"{D818BA1D-C19E-4CF1-862A-E4C84A2680AE}"};
// A number counted from 1, so this is the last entry of the list, kTasks[4]. Its progress is a
// phase, not a percentage.
constexpr size_t kPhasedTask = 5;
constexpr DWORD kTaskGuidSize = 64;

// The five results of the service: all still at their defaults means it has produced none yet.
constexpr std::array<const char16_t*, 5> kResultSettings = {
    settings_keys::kDustRangerBloatware, settings_keys::kDustRangerServices, settings_keys::kDustRangerToolbars,
    settings_keys::kDustRangerTweaks, settings_keys::kDustRangerGarbage};

// Session states.
constexpr int32_t kRunning = 1;
constexpr int32_t kPaused = 2;
// Both paused states are shown alike.
constexpr int32_t kPausedToo = 3;
constexpr int32_t kStopped = 4;
constexpr int32_t kFinished = 5;

constexpr UINT kScanStartingString = 61335;
constexpr UINT kScanningString = 61336;
constexpr UINT kTweakingString = 61337;
constexpr UINT kCleaningString = 61338;
constexpr UINT kPreparingString = 61339;
constexpr int32_t kLastEarlyProgress = 2;
constexpr int64_t kLastPreparingStage = 3;
// A progress of 4 is shown as 3.
constexpr int32_t kFoldedProgress = 4;

constexpr char16_t kStartScanCommand[] = u"app:skipfast_start_scan";

// The percentage each phase of the phased task has reached.
const std::map<int32_t, int32_t>& PhaseTable() {
  static const std::map<int32_t, int32_t> table = {{1, 25}, {2, 50}, {5, 80}, {6, 100}};
  return table;
}

// The text of what the running task does; none for 0.
UINT ProgressText(size_t task, int32_t progress, int64_t stage) {
  // The stage outranks the task: in stages 1 to 3 every task shows the preparing text. Otherwise
  // tasks 3 and 5 show the starting text for a progress of 0 to 2 and the scanning text for
  // anything else.
  if (stage >= 1 && stage <= kLastPreparingStage) {
    return kPreparingString;
  }
  switch (task) {
    case 3:
    case kPhasedTask:
      return progress >= 0 && progress <= kLastEarlyProgress ? kScanStartingString : kScanningString;
    case 2:
      return kTweakingString;
    case 1:
      return kCleaningString;
    default:
      return 0;
  }
}

bool IsServiceStopped(IZemroCore& core) {
  // Zeroed first, so a status call that fills in nothing reads as a service that is not stopped.
  EngineStatusRecord record{};
  core.GetStatus(reinterpret_cast<BYTE*>(&record), kStatusRecordSize);
  return (record.flags & kStatusServiceStopped) != 0;
}

void RestartTimer(HELEMENT root, UINT milliseconds) {
  // Stops the timer before setting it, so that the new period counts from now.
  element(root).set_timer(0, ZmBehav_Skipfast::kRefreshTimer);
  element(root).set_timer(milliseconds, ZmBehav_Skipfast::kRefreshTimer);
}

void SetStatus(HELEMENT root, const char16_t* status) { element(root).set_attribute("status", status); }

bool ShowsServiceOff(HELEMENT root) {
  const char16_t* status = element(root).get_attribute("status");
  return status != nullptr && std::u16string_view(status) == u"service_off";
}

element ProgressBar(HELEMENT root) { return element(root).find_first(".progress"); }

void SetProgressAttribute(HELEMENT root, const char* name, const char16_t* value) {
  if (element bar = ProgressBar(root); bar.is_valid()) {
    bar.set_attribute(name, value);
  }
}

void SetPercentText(HELEMENT root, const std::u16string& text) {
  if (element percent = element(root).find_first(".percent"); percent.is_valid()) {
    percent.set_text(text.c_str());
  }
}

void SetProgressText(HELEMENT root, const std::u16string& text) {
  if (element shown = GetElementByIdInSameWindowOf(root, u"progress_text"); shown.is_valid()) {
    shown.set_text(text.c_str());
  }
}

// A whole decimal number, sign allowed; none for anything else.
std::optional<int32_t> DecimalNumber(const char16_t* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  const std::string digits = crt::Utf16ToUtf8(text);
  int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole text must be used up: "12" gives 12, while "12x", an empty text and a number beyond
  // 32 bits give none.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

struct ZmBehav_Skipfast::TaskView {
  int32_t state = 0;
  int32_t progress = 0;
  bool phased = false;
  UINT text = 0;
};

ZmBehav_Skipfast::ZmBehav_Skipfast(ZmAppContext& context)
    : ZmBehav("ZmBehav_Skipfast", HANDLE_BEHAVIOR_EVENT | HANDLE_TIMER), context_(context) {}

void ZmBehav_Skipfast::attached(HELEMENT element) {
  // Starts from a fresh state, so an element attached again does not inherit the progress of its
  // earlier life.
  pages_[element] = PageState();
  // CheckEngine has set its own timer by now, so a page that opens without the engine asks again
  // at each tick.
  if (!CheckEngine(element)) {
    return;
  }
  int32_t serviceState = 0;
  if (context_.Core()->GetDustRangerState(&serviceState) == ERROR_SUCCESS && serviceState != 0) {
    // The service cannot run until Windows has installed its updates: the page stays as it says.
    SetStatus(element, u"windows_updates_pending");
    // CheckEngine has just started the timer. It is stopped here because the next refresh would
    // overwrite this status.
    htmlayout::dom::element(element).set_timer(0, kRefreshTimer);
    htmlayout::dom::element(element).update();
    return;
  }
  // No results at all means the service has never scanned, so opening the page starts the first
  // scan.
  if (AllResultsAtDefaults()) {
    if (ZmAppServices* services = GetZmAppServices()) {
      ZmHtm_Command command(kStartScanCommand);
      services->runCommand(command);
    }
  }
  for (const AppEvent group :
       {AppEvent::kScanProgress, AppEvent::kStatusChanged, AppEvent::kTasksChanged, AppEvent::kSkipfastCleaning}) {
    SubscribeToNotification(group, element);
  }
  // Fills the page at once instead of leaving it blank until the first tick.
  OnChannelNotify(element, AppEvent::kScanProgress);
  RestartTimer(element, kRefreshMilliseconds);
}

void ZmBehav_Skipfast::detached(HELEMENT element) {
  pages_.erase(element);
  ZmBehav::detached(element);
}

BOOL ZmBehav_Skipfast::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId != kRefreshTimer) {
    return ZmBehav::handle_timer(element, params);
  }
  OnChannelNotify(element, AppEvent::kScanProgress);
  return TRUE;
}

void ZmBehav_Skipfast::OnChannelNotify(HELEMENT root, AppEvent event) {
  PageState& page = pages_[root];
  // The engine is checked only when its status changed or the page already shows it as off. In the
  // second case a successful check lets the refresh go on and replace that status.
  if ((event == AppEvent::kStatusChanged || ShowsServiceOff(root)) && !CheckEngine(root)) {
    page.currentPercent = 0;
    return;
  }
  int32_t cleaningResult = 0;
  if (IZemroCore* core = context_.Core()) {
    core->GetPropertyInt(settings_keys::kDustRangerCleaningResult, &cleaningResult);
  }
  if (context_.Log() == nullptr) {
    return;
  }
  TaskView task = ReadTasks();
  // ReadTasks has already picked the text from the unfolded number, so this changes only the bar.
  if (task.progress == kFoldedProgress) {
    task.progress = kFoldedProgress - 1;
  }
  if (task.state != kRunning && AllResultsAtDefaults()) {
    // The service's first scan is awaited.
    task.state = kRunning;
  }
  const bool justFinished = page.previousState == kRunning && task.state == kFinished;
  if (page.previousState != kRunning && task.state == kRunning) {
    page.currentPercent = 0;
    // -1 matches no phase, so the first phase of a new run is not mistaken for a repeated one.
    page.lastPhase = -1;
    RestartTimer(root, kRunStartMilliseconds);
    SetPercent(root, page, 0);
    element(root).remove_attribute("showing_free_clean");
  }
  // The end of a run is seen once, as a change from running to finished, but a cleaning result may
  // stay set over many refreshes. The attribute showing_free_clean marks that the offer was made,
  // so it is not loaded again at each tick; a new run removes the mark.
  if (justFinished || cleaningResult != 0) {
    SetPercent(root, page, 100);
    if (element(root).get_attribute("showing_free_clean") == nullptr) {
      ShowCleanupOffer(root);
    }
    if (cleaningResult != 0) {
      element(root).set_attribute("showing_free_clean", u"");
    }
    RestartTimer(root, kRefreshMilliseconds);
  }
  ShowState(root, page, task);
  // Saved last, because the comparisons above need the state of the previous refresh. A state
  // raised to running while the first scan is awaited is saved as running too.
  page.previousState = task.state;
}

bool ZmBehav_Skipfast::CheckEngine(HELEMENT root) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || IsServiceStopped(*core)) {
    SetStatus(root, u"service_off");
    element(root).update();
    // The off state has its own period, and the timer is what notices the engine's return.
    RestartTimer(root, kServiceOffMilliseconds);
    return false;
  }
  RestartTimer(root, kRefreshMilliseconds);
  return true;
}

ZmBehav_Skipfast::TaskView ZmBehav_Skipfast::ReadTasks() const {
  TaskView view;
  IZemroLog& log = *context_.Log();
  // Needs the log, which the caller has checked. The first running task in list order wins and
  // ends the loop; if none runs, the view keeps what the last reads left in it, with no text and
  // not phased.
  for (size_t index = 0; index < kTasks.size(); ++index) {
    int64_t stage = 0;
    int64_t unused = 0;
    ReadTaskSessionRecord(log, kTasks[index], kTaskGuidSize, view.state, view.progress, stage, unused);
    if (view.state == kRunning) {
      const size_t number = index + 1;
      view.text = ProgressText(number, view.progress, stage);
      view.phased = number == kPhasedTask;
      break;
    }
  }
  return view;
}

void ZmBehav_Skipfast::ShowState(HELEMENT root, PageState& page, const TaskView& task) {
  switch (task.state) {
    case 0:
    case kStopped:
    case kFinished:
      SetProgressText(root, u"");
      SetStatus(root, u"ready");
      element(root).set_attribute("stage", u"init");
      SetProgressAttribute(root, "percent", u"0");
      // A null value removes the attribute.
      SetProgressAttribute(root, "paused", nullptr);
      SetPercentText(root, u"");
      return;
    case kRunning:
    case kPaused:
    case kPausedToo:
      break;
    default:
      // An unknown state leaves the page as it was.
      return;
  }
  SetStatus(root, u"running");
  // A paused run keeps its last percentage; only the paused mark and the text change.
  if (task.state != kRunning) {
    SetProgressAttribute(root, "paused", u"");
    element(root).update();
  } else {
    // A run that goes on again after a pause is no longer shown paused, whichever task it is.
    SetProgressAttribute(root, "paused", nullptr);
    if (task.phased) {
      ShowPhase(root, page, task.progress);
    } else {
      SetPercent(root, page, task.progress);
    }
  }
  SetProgressText(root, task.text == 0 ? std::u16string() : htmlui::LanguageString(task.text));
  element(root).update();
}

void ZmBehav_Skipfast::ShowPhase(HELEMENT root, PageState& page, int32_t phase) {
  const std::map<int32_t, int32_t>& table = PhaseTable();
  int32_t target = 0;
  if (auto reached = table.find(phase); reached != table.end()) {
    target = reached->second;
    // The same phase again moves a third of the way towards the next one.
    if (phase == page.lastPhase && std::next(reached) != table.end()) {
      // Phase 1 shows 25 and, when repeated, 25 + (50 - 25) / 3 = 33, then 38, 42 and so on.
      // Whole-number division makes the steps shrink to nothing at 48, so the bar creeps on
      // without reaching the next phase's 50.
      target = page.currentPercent + (std::next(reached)->second - page.currentPercent) / 3;
    }
  }
  page.lastPhase = phase;
  // The bar never moves back within a run. A phase missing from the table has target 0 and changes
  // nothing, and the 100 of phase 6 is held back, because only the end of the run sets it.
  if (target > page.currentPercent && target < 100) {
    SetPercent(root, page, target);
  }
}

void ZmBehav_Skipfast::SetPercent(HELEMENT root, PageState& page, int32_t value) {
  const std::u16string text = crt::Utf8ToUtf16(std::to_string(value));
  SetProgressAttribute(root, "percent", text.c_str());
  // Remembered even if the page has no bar or percentage element, since ShowPhase works from this
  // number.
  page.currentPercent = value;
  SetPercentText(root, text + u"%");
}

void ZmBehav_Skipfast::ShowCleanupOffer(HELEMENT root) {
  const element browserElement = GetElementByIdInSameWindowOf(root, u"chromium_window");
  if (!browserElement.is_valid()) {
    return;
  }
  // Only an element number is loaded: a missing or malformed number loads nothing.
  const std::optional<int32_t> number = DecimalNumber(browserElement.get_attribute("url"));
  std::u16string url;
  if (!number || *number < 0 || BuildIpmRequestUrl(url, *number) != 0) {
    return;
  }
  CWnd* window = FindChildWindowObject(GetElementRootHwndOf(root), GetElementObject(browserElement));
  // The cast gives null for no window or one of another kind, and then nothing is loaded.
  if (auto* browser = dynamic_cast<CefWindowOwner*>(window)) {
    browser->Navigate(url);
  }
}

bool ZmBehav_Skipfast::AllResultsAtDefaults() const {
  for (const char16_t* setting : kResultSettings) {
    // One changed setting is enough to show that the service has produced a result.
    if (!kdw::settings::PropertyUsesDefaultValue(setting)) {
      return false;
    }
  }
  return true;
}
