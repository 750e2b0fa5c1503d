/*
 * Drives the scan page around one box, which shows the task stored as the default scan. Attaching
 * fills the task drop-down, builds the box and, if it is active, starts a window timer; each tick
 * posts a refresh event, and the refresh that finds nothing active stops the timer. Commands go
 * through a table to handlers that call the engine and then refresh the running-scan tracker.
 * Handlers that open a dialog look the page and its captions up again afterwards, since both may
 * have changed meanwhile. Derived pages replace the listing, the timer and the caption lookup
 * through virtual calls.
 */
#include "scan/ui/ZmBehav_PageScan.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/Selector.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/elements/StringSplitting.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/CBoottimeScankBox.h"
#include "scan/EngineTransformString.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanElementHelpers.h"
#include "scan/ShowTaskReport.h"
#include "scan/ui/ScanPageHost.h"
#include "scan/ui/ScanTaskRequests.h"
#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

// In characters, the ending zero included; readers force the last one to zero, so an over-long
// text is cut at 1023.
constexpr DWORD kTaskTextSize = 1024;
constexpr UINT kNewScanLabelString = 407;
constexpr UINT kBootTimeScanString = 2076;
constexpr UINT kRebootForBootTimeScanString = 61320;
constexpr DWORD kTasksChangedEvent = 0x40026;
constexpr DWORD kScheduleUsage = 2;
constexpr DWORD kRebootNow = 2;
constexpr char16_t kTaskSettingsDialog[] = u"IDR_HTM_DIALOG_SETTINGS_TASK";
constexpr char16_t kBootTimeSettingsDialog[] = u"IDR_HTM_DIALOG_SETTINGS_BOOTTIME_SCAN";

// The pages whose refresh timer runs, by the window whose timer 10019 ticks for them.
std::map<HWND, std::vector<htmlayout::dom::element>>& RefreshingPages() {
  // One table for the process, shared by all behaviours, because the timer callback is static and
  // gets nothing but the window.
  static std::map<HWND, std::vector<htmlayout::dom::element>> pages;
  return pages;
}

// Shows the wait cursor for the length of a scope, so early returns restore it too. The end sets
// the arrow, not whatever cursor was there before.
class WaitCursor {
 public:
  WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
  ~WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The caption's element object is taken to be its CTaskBox without a check; null for no caption.
CTaskBox* BoxOfCaption(HELEMENT caption) {
  return caption != nullptr ? static_cast<CTaskBox*>(GetElementObject(caption)) : nullptr;
}

// An invalid element, a missing attribute and an empty one all read as empty text, so callers can
// chain it onto a lookup that may fail.
std::u16string AttributeText(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

// Judges by the page element's own status attribute, not by the engine or the box.
bool IsPaused(HELEMENT page) {
  return crt::EqualsIgnoreAsciiCase(AttributeText(htmlayout::dom::element(page), "status"), u"paused");
}

// A property that cannot be read counts as 0, which callers take as off.
int32_t ReadTaskInt(IZemroCore& core, const std::u16string& task, const char16_t* name) {
  int32_t value = 0;
  return core.GetTaskPropertyInt(task.c_str(), name, &value) == ERROR_SUCCESS ? value : 0;
}

// True when one whole entry of the task's areas is "Interactive": "Memory;Interactive" splits into
// two parts and matches, "InteractiveScan" does not. The buffer starts zeroed, so a failed read
// that leaves it alone gives false.
bool IsInteractive(IZemroCore& core, const std::u16string& task) {
  char16_t areas[kTaskTextSize] = {};
  core.GetTaskPropertyString(task.c_str(), settings_keys::kTaskScanAreas, areas, kTaskTextSize);
  areas[kTaskTextSize - 1] = u'\0';
  std::vector<std::u16string> parts;
  SplitStringQuoted(u'"', false, u";", areas, parts);
  return std::find(parts.begin(), parts.end(), u"Interactive") != parts.end();
}

// The kind decides first; only a task of no particular kind is sorted further into special,
// predefined or custom.
const char16_t* SettingsSubPage(const CTaskBox& box, IZemroCore& core) {
  switch (box.Kind()) {
    case kScreenSaverTaskKind:
      return u"ssaver";
    case kExplorerTaskKind:
      return u"explorer";
    case kFolderTaskKind:
      return u"interactive";
    case kBootTimeTaskKind:
      return u"";
    case kOtherTaskKind:
      break;
  }
  if (box.IsSpecial()) {
    return u"special_scan";
  }
  return ReadTaskInt(core, box.Task(), settings_keys::kTaskDefaultTask) != 0 ? u"predefined_scan" : u"custom_scan";
}

}  // namespace

void AddTaskOption(IZemroCore& core, LPCWSTR task, bool selected, SpecialTaskKind kind, std::u16string& options) {
  std::u16string label;
  // The boot-time entry takes its label from the language strings; it is the only kind whose label
  // is not read from the engine.
  if (kind == kBootTimeTaskKind) {
    label = htmlui::LanguageString(kBootTimeScanString);
  } else {
    std::u16string text(kTaskTextSize, u'\0');
    if (core.GetTaskPropertyString(task, settings_keys::kTaskLabel, text.data(), kTaskTextSize) != ERROR_SUCCESS) {
      // A task without a readable label gets no option at all.
      return;
    }
    text.back() = u'\0';
    // Taken up to the first zero; the buffer itself is always 1024 characters long and would put
    // its padding into the markup.
    label = text.c_str();
  }
  // Id and label are both escaped, since they are placed inside markup and a label may contain
  // quotes or angle brackets.
  options += u"<option value=\"" + HtmlEscape(task) + u"\" " + (selected ? u"selected" : u"") + u">" +
             HtmlEscape(label) + u"</option>\n";
}

// The list comes first, because the refresh works on what it leaves behind. Both calls are
// virtual, so a derived page rebuilds its own boxes. The result tells whether a box is active;
// starting the timer is left to the caller.
bool RebuildScanPage(ZmBehav_PageScan& behavior, HELEMENT page) {
  const WaitCursor cursor;
  behavior.FillTaskList(page);
  return behavior.RefreshBoxes(page, true);
}

ZmBehav_PageScan::ZmBehav_PageScan(ZmAppContext& context, ScanPageHost& host)
    : ZmBehav_PageScan("ZmBehav_PageScan", kSubscription, context, host) {}

ZmBehav_PageScan::ZmBehav_PageScan(const char* name, UINT subscription, ZmAppContext& context, ScanPageHost& host)
    : ZmBehav(name, subscription), context_(context), host_(host) {}

ZmBehav_PageScan::~ZmBehav_PageScan() {
  // A virtual call in a destructor reaches this class's version, so only the shared window timers
  // are stopped here.
  for (auto& [page, state] : pages_) {
    StopRefreshTimer(page);
  }
}

void ZmBehav_PageScan::attached(HELEMENT element) {
  PageState& state = pages_[element];
  // Set while the first refresh runs: OnScanFinished reads it, so results of a scan that ended
  // earlier do not open by themselves when the page appears.
  state.building = true;
  SubscribeToNotification(AppEvent::kTasksChanged, element);
  SubscribeToNotification(AppEvent::kProtectionChanged, element);
  bool active = false;
  {
    const WaitCursor cursor;
    FillTaskList(element);
    active = RefreshBoxes(element, true);
  }
  // Started after the wait cursor is gone and only for an active box, so an idle page does not
  // tick.
  if (active) {
    StartRefreshTimer(element);
  }
  state.building = false;
}

void ZmBehav_PageScan::detached(HELEMENT element) {
  // Comes before the page's state goes, so no later tick is posted to an element without one.
  StopRefreshTimer(element);
  pages_.erase(element);
  ZmBehav::detached(element);
}

BOOL ZmBehav_PageScan::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kRefreshEvent) {
    // A refresh event can still be waiting when the page is detached, hence the check. The timer
    // ends with the first refresh that finds no active box.
    if (IsAttached(element) && !RefreshBoxes(element, false)) {
      StopRefreshTimer(element);
    }
    return TRUE;
  }
  // Taken only with the HANDLED flag, that is once the widget has dealt with the selection itself.
  if (event.cmd == (SELECT_SELECTION_CHANGED | HANDLED) && event.heTarget != nullptr) {
    const htmlayout::dom::element widget = htmlayout::dom::element(event.heTarget).find_nearest_parent("widget");
    // Must be spelled as in BuildTaskCombo, which creates the widget under this id.
    if (AttributeText(widget, "id") == u"scans_comobobox") {
      OnDefaultChosen(element, widget, static_cast<UINT>(event.reason));
      return TRUE;
    }
  }
  return ZmBehav::handle_event(element, event);
}

bool ZmBehav_PageScan::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  using Handler = void (ZmBehav_PageScan::*)(HELEMENT, HELEMENT);
  // Virtual handlers called through these pointers still reach a derived override, so "fix_now"
  // runs the explorer page's own OnFixNow there. A word missing from the table is reported as not
  // handled.
  static constexpr std::pair<std::u16string_view, Handler> kCommands[] = {
      {u"start", &ZmBehav_PageScan::OnStart},
      {u"stop", &ZmBehav_PageScan::OnStop},
      {u"pause_resume", &ZmBehav_PageScan::OnPauseResume},
      {u"new", &ZmBehav_PageScan::OnNewScan},
      {u"settings", &ZmBehav_PageScan::OnSettings},
      {u"fix_now", &ZmBehav_PageScan::OnFixNow},
      {u"delete_scan", &ZmBehav_PageScan::OnDeleteScan},
      {u"show_report", &ZmBehav_PageScan::OnShowReport},
  };
  for (const auto& [word, handler] : kCommands) {
    if (word == name) {
      (this->*handler)(element, target);
      return true;
    }
  }
  return false;
}

void ZmBehav_PageScan::OnChannelNotify(HELEMENT element, AppEvent event) {
  // The order matters: the refresh runs only on an attached page, and the timer is started only if
  // the box is active and no timer runs yet. The task list is not rebuilt here.
  if (event == AppEvent::kTasksChanged && IsAttached(element) && RefreshBoxes(element, false) &&
      !IsRefreshTimerRunning(element)) {
    StartRefreshTimer(element);
  }
}

// Makes the box match the default scan before updating it. If the default went from task A to task
// B, A's box and caption are dropped and B's are built; if it is unchanged, the same box is only
// updated. The result is false when there is no page state, no engine or no default scan.
bool ZmBehav_PageScan::RefreshBoxes(HELEMENT page, bool force) {
  const auto found = pages_.find(page);
  IZemroCore* core = context_.Core();
  if (found == pages_.end() || core == nullptr) {
    return false;
  }
  PageState& state = found->second;
  const std::u16string defaultScan = GetDefaultScan(*core);
  if (!state.box || state.box->Task() != defaultScan) {
    ClearBoxes(page);
    // Without a default there is no task to show; the next listing chooses one when it can.
    if (defaultScan.empty()) {
      return false;
    }
    if (defaultScan == kBootTimePseudoTaskId) {
      state.box = std::make_unique<CBoottimeScankBox>(host_, true, false);
    } else {
      state.box = std::make_unique<CTaskBox>(host_, defaultScan, false, false);
    }
    BuildTaskBox(page, *state.box);
  }
  return state.box->Update(page, force, this);
}

// Drops the box and its caption together, so that neither is left without the other. The container
// is emptied even if the page has no state.
void ZmBehav_PageScan::ClearBoxes(HELEMENT page) {
  if (const auto found = pages_.find(page); found != pages_.end()) {
    found->second.box.reset();
  }
  if (htmlayout::dom::element container = GetElementByIdInSameWindowOf(page, u"s_boxes_ctnr"); container.is_valid()) {
    container.set_html("");
  }
}

void ZmBehav_PageScan::FillTaskList(HELEMENT page) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  // The box's caption goes with the container's contents, so the box goes too.
  ClearBoxes(page);
  std::u16string defaultScan = GetDefaultScan(*core);
  std::u16string options;
  ForEachScanTask(*core, [&](LPCWSTR task) {
    if (!IsTaskListed(task)) {
      return true;
    }
    char16_t image[128] = {};
    core->GetTaskPropertyString(task, settings_keys::kTaskImage, image, 128);
    image[127] = u'\0';
    // With no default chosen, the first predefined task becomes it and is saved at once, so the
    // refresh that follows finds a task to show. It is set before the option is added, which is
    // why that option comes out selected.
    if (defaultScan.empty() && std::u16string_view(task) == kFirstDefaultScanTaskId) {
      defaultScan = task;
      core->SetUIString(u"default_scan", task);
    }
    AddTaskOption(*core, task, defaultScan == task, GetSpecialTaskKind(task, image), options);
    return true;
  });
  // Added after the engine's own tasks and without asking IsTaskListed.
  AddTaskOption(*core, kBootTimePseudoTaskId, defaultScan == kBootTimePseudoTaskId, kBootTimeTaskKind, options);
  BuildTaskCombo(page, options);
}

void ZmBehav_PageScan::BuildTaskCombo(HELEMENT page, const std::u16string& options) {
  if (htmlayout::dom::element old = GetElementByIdInSameWindowOf(page, u"scans_comobobox"); old.is_valid()) {
    // Removed before the new widget is made, so two elements never carry the same id.
    old.destroy();
  }
  htmlayout::dom::element slot = GetElementByIdInSameWindowOf(page, u"scan_combo_slot");
  if (!slot.is_valid()) {
    return;
  }
  const std::u16string html = u"<widget type=\"select-dropdown\" #scans_comobobox >" + options + u"</widget>";
  slot.set_html(crt::Utf16ToUtf8(html));
  slot.update(true);
  if (const HWND window = slot.get_element_hwnd(true)) {
    // Paints the new drop-down now instead of after the rest of the rebuild.
    UpdateWindow(window);
  }
}

// Pages in the same window share one timer: two of them make two entries and one timer. Starting a
// page again adds no second entry, and SetTimer with the same window and id replaces the running
// timer.
void ZmBehav_PageScan::StartRefreshTimer(HELEMENT page) {
  const HWND window = htmlayout::dom::element(page).get_element_hwnd(true);
  if (window == nullptr) {
    return;
  }
  std::vector<htmlayout::dom::element>& pages = RefreshingPages()[window];
  if (std::find(pages.begin(), pages.end(), htmlayout::dom::element(page)) == pages.end()) {
    pages.emplace_back(page);
  }
  SetTimer(window, kRefreshTimer, kRefreshMilliseconds, &ZmBehav_PageScan::OnRefreshTimer);
}

void ZmBehav_PageScan::StopRefreshTimer(HELEMENT page) {
  auto& windows = RefreshingPages();
  // Searches every window's list instead of asking the element for its window, so it doesn't
  // depend on the element still being in one.
  for (auto window = windows.begin(); window != windows.end(); ++window) {
    std::vector<htmlayout::dom::element>& pages = window->second;
    const auto found = std::find(pages.begin(), pages.end(), htmlayout::dom::element(page));
    if (found == pages.end()) {
      continue;
    }
    pages.erase(found);
    if (pages.empty()) {
      // The timer ends with the last page of its window; the others go on ticking until then.
      KillTimer(window->first, kRefreshTimer);
      // Invalidates the loop's iterator, which is harmless only because the function returns right
      // after.
      windows.erase(window);
    }
    return;
  }
}

bool ZmBehav_PageScan::IsRefreshTimerRunning(HELEMENT page) const {
  for (const auto& [window, pages] : RefreshingPages()) {
    if (std::find(pages.begin(), pages.end(), htmlayout::dom::element(page)) != pages.end()) {
      return true;
    }
  }
  return false;
}

void ZmBehav_PageScan::OnRefreshTimer(HWND window, UINT, UINT_PTR, DWORD) {
  const auto found = RefreshingPages().find(window);
  if (found == RefreshingPages().end()) {
    // A tick already queued when the timer was killed may still arrive, and finds no entry.
    return;
  }
  for (const htmlayout::dom::element& page : found->second) {
    // Posting does not run the handlers here, so none of them can change the list during this loop
    // by stopping its timer.
    page.post_event(kRefreshEvent);
  }
}

// The page keeps ownership; the pointer holds only until a refresh or rebuild replaces the box,
// and is null for an unknown page.
CTaskBox* ZmBehav_PageScan::BoxOf(HELEMENT page) const {
  const auto found = pages_.find(page);
  return found != pages_.end() ? found->second.box.get() : nullptr;
}

// Switches the page to the task picked in the drop-down. The old default is read before it is
// overwritten, since its run may have to be stopped and its active mark removed.
void ZmBehav_PageScan::OnDefaultChosen(HELEMENT page, HELEMENT source, UINT reason) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  if (reason == BY_MOUSE_CLICK) {
    if (htmlayout::dom::element popup = htmlayout::dom::element(page).find_first(":popup"); popup.is_valid()) {
      popup.hide_popup();
    }
  }
  const std::u16string previous = GetDefaultScan(*core);
  if (IsPaused(page)) {
    // A paused run would lose the box it could be resumed from, so it is stopped. A run that is
    // not paused is left going.
    core->StopTask(previous.c_str(), 0);
    host_.ScanTracker().Refresh();
  }
  SeenActiveTasks().erase(previous);
  // The widget's value is the task id that AddTaskOption wrote into the option.
  const std::u16string chosen = htmlayout::dom::element(source).get_value().get_string();
  core->SetUIString(u"default_scan", chosen.c_str());
  const WaitCursor cursor;
  // The default has changed, so this replaces the old box with the chosen task's and fills it.
  RefreshBoxes(page, true);
}

// Marks the caption with the session's verdict, shows the banner only when nothing was found, and
// may open the results.
void ZmBehav_PageScan::OnScanFinished(HELEMENT page, HELEMENT caption) {
  CTaskBox* box = BoxOfCaption(caption);
  IZemroLog* log = context_.Log();
  if (box == nullptr || log == nullptr) {
    return;
  }
  const SessionVerdict verdict = GetSessionVerdict(*log, box->Session());
  htmlayout::dom::element element(caption);
  element.set_attribute("results", verdict == kSessionDetectionsFound   ? u"vir_found"
                                   : verdict == kSessionOnlyErrorsFound ? u"error"
                                                                        : u"not_found");
  if (htmlayout::dom::element banner = GetElementByIdInSameWindowOf(page, u"scan_page_banner"); banner.is_valid()) {
    banner.set_style_attribute("visibility", verdict == kSessionNothingFound ? u"visible" : u"collapse");
  }
  element.update(true);
  const auto found = pages_.find(page);
  // A page without state counts as still being built, so nothing opens for it.
  const bool building = found == pages_.end() || found->second.building;
  if (verdict != kSessionNothingFound && !building && host_.AutoOpensScanResults()) {
    // Stopped first, so no tick refreshes this page while its results are being opened.
    StopRefreshTimer(page);
    // OnFixNow climbs from its source to the caption, so it is given the caption's first child.
    OnFixNow(page, element.child(0));
  }
}

bool ZmBehav_PageScan::IsTaskListed(LPCWSTR task) {
  IZemroCore* core = context_.Core();
  return core != nullptr && IsTaskListedOnScanPage(*core, task);
}

// Ignores the source: this page has one box, so a button outside it acts on the default scan's
// caption as well.
htmlayout::dom::element ZmBehav_PageScan::FindTaskCaption(HELEMENT page, HELEMENT) {
  return htmlayout::dom::element(page).find_first("caption[default_scan]");
}

// Searches from the document's root, not from the page element. The id is quoted so that its
// characters are read as a value and not as selector syntax.
htmlayout::dom::element ZmBehav_PageScan::FindCaptionOf(HELEMENT page, const std::u16string& task) {
  const htmlayout::dom::element root = htmlayout::dom::element(page).root();
  const std::u16string selector = u"caption[taskID=" + hlengine::QuoteSelectorValue(task) + u"]";
  return root.is_valid() ? root.find_first(selector.c_str()) : htmlayout::dom::element();
}

void ZmBehav_PageScan::OnStart(HELEMENT page, HELEMENT source) {
  const htmlayout::dom::element caption = FindTaskCaption(page, source);
  CTaskBox* box = BoxOfCaption(caption);
  if (box == nullptr || context_.Core() == nullptr) {
    return;
  }
  // The boot-time scan is no engine task: it is scheduled for the next start instead of being
  // started.
  if (box->Kind() == kBootTimeTaskKind) {
    StartBootTimeScan(page);
  } else {
    StartTask(page, caption, *box);
  }
}

void ZmBehav_PageScan::StartBootTimeScan(HELEMENT page) {
  const htmlayout::dom::element root = htmlayout::dom::element(page).root();
  if (htmlayout::dom::element schedule = root.find_first("#schedule_now"); schedule.is_valid()) {
    schedule.set_state(STATE_CHECKED);
  }
  host_.ScheduleBootTimeScan();
  // Asked after the scheduling, so answering no still leaves the scan scheduled.
  if (host_.AskYesNo(htmlayout::dom::element(page).get_element_hwnd(true),
                     htmlui::LanguageString(kRebootForBootTimeScanString))) {
    context_.Util().RebootSystem(kRebootNow);
  }
}

void ZmBehav_PageScan::StartTask(HELEMENT page, const htmlayout::dom::element& shownCaption, CTaskBox& shownBox) {
  // OnStart has already checked that there is a core.
  IZemroCore& core = *context_.Core();
  // A copy, because the box may be destroyed while the folder dialog is open.
  const std::u16string task = shownBox.Task();
  const HWND window = htmlayout::dom::element(page).get_element_hwnd(true);
  htmlayout::dom::element caption = shownCaption;
  DWORD result = ERROR_SUCCESS;
  {
    const WaitCursor cursor;
    if (!IsInteractive(core, task)) {
      result = core.StartTask(task.c_str(), 0);
    } else {
      if (window != nullptr) {
        // Paints what is pending before the dialog takes over.
        UpdateWindow(window);
      }
      // Remembered by id, since the caption element itself may be replaced before the dialog
      // returns.
      const std::u16string captionTask = AttributeText(caption, "taskID");
      std::optional<std::u16string> folder = host_.ChooseFolder(window);
      // The page may have gone or been rebuilt while the dialog was open.
      if (!IsAttached(page)) {
        return;
      }
      caption = FindCaptionOf(page, captionTask);
      if (!folder) {
        return;
      }
      EngineTransformString(core, *folder);
      if (IZemroLog* log = context_.Log()) {
        log->AddToCounter(u"Scans", 1);
      }
      // Starts the same task on the chosen folder in place of its stored areas.
      result = core.StartTaskOnAreas(task.c_str(), folder->c_str(), 1, 0, 0);
    }
  }
  // An error is shown and the page keeps its state; nothing has been marked as running yet.
  if (result != ERROR_SUCCESS) {
    host_.ShowError(window, FormatEngineError(context_.Util(), result));
    return;
  }
  // Read again from the caption, because the box passed in may be gone. If no box is shown any
  // more the scan still runs, and only the page's marking is skipped.
  CTaskBox* box = BoxOfCaption(caption);
  if (box == nullptr) {
    return;
  }
  SetTaskBoxStatus(&core, caption, u"running", task);
  htmlayout::dom::element(caption).update(true);
  IZemroLog* log = context_.Log();
  // The box is given the log's last session id as it is right after the start, or 0 without a log.
  box->MarkStarted(log != nullptr ? log->GetLastSessionId(0) : 0);
  SeenActiveTasks().insert(task);
  // The box shows the run at once rather than at the next tick.
  RefreshBoxes(page, false);
  StartRefreshTimer(page);
  host_.ScanTracker().Refresh();
}

void ZmBehav_PageScan::OnStop(HELEMENT page, HELEMENT source) {
  // The id is read from the caption's attribute, so stopping needs no box.
  const std::u16string task = AttributeText(FindTaskCaption(page, source), "taskID");
  if (StopScanTask(context_, task.c_str())) {
    host_.ScanTracker().Refresh();
  }
}

// Acts only when page and box agree: page not paused and box running pauses, page paused and box
// not running resumes. In the mixed cases, such as a pause the box has not yet noticed, the engine
// is not called.
void ZmBehav_PageScan::OnPauseResume(HELEMENT page, HELEMENT source) {
  htmlayout::dom::element caption = FindTaskCaption(page, source);
  CTaskBox* box = BoxOfCaption(caption);
  IZemroCore* core = context_.Core();
  if (box == nullptr || core == nullptr || !MayControlScanRun(context_)) {
    return;
  }
  const std::u16string& task = box->Task();
  if (!IsPaused(page)) {
    if (box->LastState() == kScanTaskRunning) {
      core->PauseTask(task.c_str(), 0);
      host_.ScanTracker().Refresh();
    }
  } else if (box->LastState() != kScanTaskRunning && core->ResumeTask(task.c_str(), 0) == ERROR_SUCCESS) {
    // Needed because the timer may have stopped while the run was paused.
    StartRefreshTimer(page);
    host_.ScanTracker().Refresh();
  }
  caption.update(true);
}

void ZmBehav_PageScan::OnNewScan(HELEMENT page, HELEMENT) {
  // The task must exist before the dialog opens, since the dialog edits it by id.
  const std::optional<std::u16string> task = CreateScanTask(context_);
  IZemroCore* core = context_.Core();
  if (!task || core == nullptr) {
    return;
  }
  core->SetTaskPropertyString(task->c_str(), settings_keys::kTaskLabel,
                              htmlui::LanguageString(kNewScanLabelString).c_str());
  const int answer = host_.RunSettingsDialog({.page = u"settings_task",
                                              .subPage = u"custom_scan",
                                              .firstText = u"settings_scan",
                                              .secondText = *task,
                                              .resource = kTaskSettingsDialog});
  if (answer != 1) {
    // Any answer but 1 removes the task again, so a cancelled dialog leaves none behind.
    core->DeleteTask(task->c_str());
    return;
  }
  if (ReadTaskInt(*core, *task, settings_keys::kTaskSchedulerEnabled) != 0) {
    core->ReportFeatureUsage(kScheduleUsage, nullptr, 0);
  }
  core->SignalEvent(kTasksChangedEvent, 1);
  // The page may have closed during the dialog; the new task and its event stand all the same, and
  // only the default and the rebuild are skipped.
  if (IsAttached(page)) {
    // Set before the rebuild, which then selects the new task and builds its box.
    core->SetUIString(u"default_scan", task->c_str());
    RebuildScanPage(*this, page);
  }
}

void ZmBehav_PageScan::OnSettings(HELEMENT page, HELEMENT source) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || !MayOpenScanTaskSettings(context_)) {
    return;
  }
  const htmlayout::dom::element caption = htmlayout::dom::element(source).find_nearest_parent("caption[taskID]");
  const std::u16string task = AttributeText(caption, "taskID");
  CTaskBox* box = BoxOfCaption(caption);
  if (task.empty() || box == nullptr) {
    return;
  }
  const bool bootTime = box->Kind() == kBootTimeTaskKind;
  // Kept from before the dialog to tell a newly enabled schedule: 0 to 1 is reported, 1 to 1 and 1
  // to 0 are not.
  const int32_t scheduledBefore = bootTime ? 0 : ReadTaskInt(*core, task, settings_keys::kTaskSchedulerEnabled);
  ScanSettingsDialog dialog{
      .page = u"", .subPage = u"", .firstText = u"", .secondText = u"", .resource = kBootTimeSettingsDialog};
  if (!bootTime) {
    dialog = {.page = u"",
              .subPage = SettingsSubPage(*box, *core),
              .firstText = u"settings_scan",
              .secondText = task,
              .resource = kTaskSettingsDialog};
  }
  // Only the answer 1 counts as accepted; otherwise the page is left as it was.
  if (host_.RunSettingsDialog(dialog) != 1) {
    return;
  }
  if (!bootTime) {
    const int32_t scheduled = ReadTaskInt(*core, task, settings_keys::kTaskSchedulerEnabled);
    if (scheduled != 0 && scheduled != scheduledBefore) {
      core->ReportFeatureUsage(kScheduleUsage, nullptr, 0);
    }
  }
  if (!IsAttached(page)) {
    return;
  }
  if (const HWND window = htmlayout::dom::element(page).get_element_hwnd(true)) {
    UpdateWindow(window);
  }
  // Looked up by task id again, because the page may have been rebuilt during the dialog and the
  // earlier box may no longer exist.
  if (CTaskBox* shown = BoxOfCaption(FindCaptionOf(page, task))) {
    shown->Fill();
    shown->SetState(kScanTaskReady);
  }
  core->SignalEvent(kTasksChangedEvent, 1);
}

void ZmBehav_PageScan::OnFixNow(HELEMENT page, HELEMENT source) {
  const htmlayout::dom::element caption = htmlayout::dom::element(source).find_nearest_parent("caption");
  CTaskBox* box = BoxOfCaption(caption);
  if (box == nullptr || box->Session() == 0) {
    return;
  }
  // Read before the state is set, so the results belong to the session the box was showing.
  const int32_t session = box->Session();
  box->SetState(kScanTaskReady);
  const std::u16string results = AttributeText(caption, "results");
  // The view follows the verdict OnScanFinished wrote: "vir_found" opens the detections and
  // "error" the errors, while "not_found" or no verdict gives the empty view.
  const std::u16string view = results == u"vir_found" ? u"show_vir_found"
                              : results == u"error"   ? u"show_err_found"
                                                      : u"";
  host_.ShowScanResults(htmlayout::dom::element(page).get_element_hwnd(true), view, session);
}

void ZmBehav_PageScan::OnDeleteScan(HELEMENT page, HELEMENT source) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || !MayDeleteScanTask(context_)) {
    return;
  }
  const htmlayout::dom::element caption = htmlayout::dom::element(source).find_nearest_parent("caption");
  if (!caption.is_valid()) {
    return;
  }
  // Deleting the default scan hands the role to the quick scan's caption. If the page shows none
  // the default becomes empty, and FillTaskList picks the first predefined task when it is listed.
  if (caption.get_attribute("default_scan") != nullptr) {
    const htmlayout::dom::element quick = htmlayout::dom::element(page).find_first("caption[image=\"quick\"]");
    core->SetUIString(u"default_scan", AttributeText(quick, "taskID").c_str());
  }
  if (const std::u16string task = AttributeText(caption, "taskID"); !task.empty()) {
    core->DeleteTask(task.c_str());
  }
  // The list and the box are built anew, as the deleted task may have been in both.
  RebuildScanPage(*this, page);
}

void ZmBehav_PageScan::OnShowReport(HELEMENT, HELEMENT source) {
  // Climbs from the clicked element, so the report is for the box the click came from.
  CTaskBox* box = BoxOfCaption(htmlayout::dom::element(source).find_nearest_parent("caption"));
  IZemroCore* core = context_.Core();
  if (box != nullptr && core != nullptr) {
    ShowTaskReport(*core, context_.MainWindowHandle(), box->Task().c_str());
  }
}
