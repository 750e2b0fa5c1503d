/*
 * Runs the smart scan's virus task, follows its session in the log and keeps the items it found
 * until they are resolved. GetStatus polls the log and, on the first poll that sees the session
 * complete, has ReadItems fill the threat and error lists. Resolve then takes the threats out,
 * applies their actions under the session id that GetStatus stored, puts back what is left and
 * posts the new status to the main and tray windows. The lists and cleanStatus_ are shared under
 * lock_, which is not held during calls to the engine or the log.
 */
#include "scan/smartscan/stages/ScanViruses.h"

#include <any>
#include <array>
#include <utility>

#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "notify/core/AppEvent.h"
#include "notify/core/UiPostQueue.h"
#include "scan/ScanTasks.h"
#include "scan/results/ItemActions.h"
#include "scan/results/SessionItemListing.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr UINT kTitleString = 61349;
constexpr UINT kResolvedString = 61355;
constexpr UINT kUnresolvedString = 61360;
constexpr UINT kNoThreatsString = 61365;
constexpr UINT kThreatsString = 61370;
constexpr DWORD kSessionTextSize = 4096;
constexpr int32_t kStatusRunning = 1;
constexpr int32_t kStatusPaused = 2;
constexpr int32_t kStatusStopped = 4;
constexpr int32_t kStatusFinished = 5;

using TaskBuffer = std::array<char16_t, kTaskGuidSize>;

// FindFirstTaskSession is given a buffer of fixed size, so the constant id is copied into one,
// with zeros after it.
TaskBuffer VirusTask() {
  TaskBuffer buffer{};
  std::u16string_view task = kSmartScanVirusTaskId;
  std::copy(task.begin(), task.end(), buffer.begin());
  return buffer;
}

// Rests on the order of the state constants: what lies from running to suspended counts as active.
bool IsActiveSession(int32_t state) { return state >= kScanTaskRunning && state <= kScanTaskSuspended; }

// The fields the log fills for each session it steps to.
struct SessionFields {
  // FindNext writes through the addresses given at the opening, so the object has to outlive the
  // enumeration.
  int32_t id = 0;
  int32_t reserved = 0;
  int64_t files = 0;
  int64_t folders = 0;
  int64_t data = 0;
  int64_t infected = 0;
  int64_t startTime = 0;
  int32_t runTime = 0;
  int32_t state = 0;
  int32_t value = 0;
  int32_t progress = 0;
  // Sized in advance, as the log is given the bare buffer and its length.
  std::u16string text = std::u16string(kSessionTextSize, u'\0');
};

// The session state as the page shows it; the caller's state for any other.
int32_t StageState(int32_t sessionState, int32_t callerState) {
  switch (sessionState) {
    case kScanTaskRunning:
      return kStatusRunning;
    case kScanTaskPaused:
    case kScanTaskSuspended:
      return kStatusPaused;
    case kScanTaskCanceled:
      return kStatusStopped;
    case kScanTaskComplete:
      return kStatusFinished;
    default:
      return callerState;
  }
}

// Moves each entry to shared ownership, leaving null pointers in the source. Copies of a list then
// share the entries, so ThreatItems copies pointers and not rows.
ScanViruses::Rows Shared(std::vector<std::unique_ptr<CScanResultEntry>>& rows) {
  ScanViruses::Rows shared;
  shared.reserve(rows.size());
  for (std::unique_ptr<CScanResultEntry>& row : rows) {
    shared.push_back(std::move(row));
  }
  return shared;
}

}  // namespace

ScanViruses::ScanViruses(SmartScanHost& host) : host_(host) {}

int32_t ScanViruses::Init() {
  sessionId_ = 0;
  resultsRead_ = false;
  crt::MutexLock guard(lock_);
  cleanStatus_ = tVirusCleanStatus();
  return ERROR_SUCCESS;
}

int32_t ScanViruses::Start() {
  IZemroCore* core = host_.context.Core();
  IZemroLog* log = host_.context.Log();
  if (core == nullptr || log == nullptr) {
    return ERROR_NOT_READY;
  }
  TaskBuffer task = VirusTask();
  int32_t session = 0;
  int32_t state = 0;
  // The page follows a session that already runs rather than starting a second one.
  if (FindActiveTaskSession(*log, task.data(), session, state)) {
    return ERROR_SUCCESS;
  }
  return static_cast<int32_t>(core->StartTask(task.data(), kSmartScanVirusTaskStartFlags));
}

int32_t ScanViruses::Stop() {
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? ERROR_NOT_READY : static_cast<int32_t>(core->StopTask(kSmartScanVirusTaskId, 0));
}

int32_t ScanViruses::Pause() {
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? ERROR_NOT_READY : static_cast<int32_t>(core->PauseTask(kSmartScanVirusTaskId, 0));
}

int32_t ScanViruses::Resume() {
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? ERROR_NOT_READY : static_cast<int32_t>(core->ResumeTask(kSmartScanVirusTaskId, 0));
}

int32_t ScanViruses::GetStatus(SmartScanStatus& status) {
  IZemroLog* log = host_.context.Log();
  if (log == nullptr) {
    status.state = kStatusRunning;
    return ERROR_NOT_READY;
  }
  TaskBuffer task = VirusTask();
  SessionFields fields;
  HANDLE find = nullptr;
  const DWORD opened = log->FindFirstTaskSession(
      &fields.id, &fields.reserved, task.data(), kTaskGuidSize, &fields.files, &fields.folders, &fields.data,
      &fields.infected, &fields.startTime, &fields.runTime, &fields.state, &fields.value, &fields.progress,
      fields.text.data(), kSessionTextSize, 0, &find, 0, 0, 0, 0);
  if (opened != ERROR_SUCCESS) {
    status.state = kStatusRunning;
    return static_cast<int32_t>(opened);
  }
  DWORD next = ERROR_SUCCESS;
  // FindNext has to come first in the condition, as it fills the fields that the check reads. The
  // walk stops at the first active session; if there is none, the fields are expected to still
  // hold the last one stepped to.
  while ((next = log->FindNext(find)) == ERROR_SUCCESS && !IsActiveSession(fields.state)) {
  }
  log->FindClose(find);
  sessionId_ = fields.id;
  // A log that broke off is taken as still running, so the page keeps waiting.
  if (next != ERROR_SUCCESS && next != ERROR_NO_MORE_ITEMS) {
    status.state = kStatusRunning;
    return static_cast<int32_t>(opened);
  }
  status.percent = fields.progress;
  // Keeps the low 32 bits: a count of 4294967301 would show as 5.
  status.issues = static_cast<int32_t>(static_cast<uint32_t>(fields.infected));
  status.state = StageState(fields.state, status.state);
  // Polls may go on after the end, and a second reading could bring back rows that Resolve has
  // already dealt with.
  if (fields.state == kScanTaskComplete && !resultsRead_) {
    ReadItems(fields.id);
    resultsRead_ = true;
  }
  return static_cast<int32_t>(opened);
}

void ScanViruses::ReadItems(int32_t session) {
  IZemroCore* core = host_.context.Core();
  IZemroLog* log = host_.context.Log();
  SessionListing listing;
  ScanResultsSummary recorded;
  if (core != nullptr && log != nullptr) {
    ListSessionItems(*core, *log, session, false, recorded, listing);
  }
  // The stage offers no choice of action, so no row shows one.
  for (const std::unique_ptr<CScanResultEntry>& row : listing.threats) {
    row->texts[kActionCell].clear();
  }
  Rows threats = Shared(listing.threats);
  Rows errors = Shared(listing.errors);
  crt::MutexLock guard(lock_);
  cleanStatus_.offerFlags |= recorded.offerFlags;
  // Counted before the swaps; after them the two locals hold the previous rows, which are freed
  // once the guard is gone.
  cleanStatus_.unresolvedCount = static_cast<DWORD>(threats.size());
  cleanStatus_.errorCount = static_cast<DWORD>(errors.size());
  threatItems_.swap(threats);
  errorItems_.swap(errors);
}

std::u16string ScanViruses::GetResultPage() { return u"res:smart_scan_result_malware"; }

UINT ScanViruses::GetTitleId() { return kTitleString; }

int32_t ScanViruses::GetResolveState() {
  crt::MutexLock guard(lock_);
  return cleanStatus_.unresolvedCount == 0 ? 1 : 0;
}

int32_t ScanViruses::IsClean() { return GetResolveState(); }

std::u16string ScanViruses::GetResolveText() {
  return htmlui::LanguageString(GetResolveState() == 1 ? kResolvedString : kUnresolvedString);
}

std::u16string ScanViruses::GetScanText() {
  bool none = false;
  {
    crt::MutexLock guard(lock_);
    none = threatItems_.empty();
  }
  return htmlui::LanguageString(none ? kNoThreatsString : kThreatsString);
}

const char16_t* ScanViruses::GetName() { return u"ScanViruses"; }

void ScanViruses::Resolve(const char16_t* /*item*/) {
  Rows taken;
  ScanResultsSummary recorded;
  {
    crt::MutexLock guard(lock_);
    // The rows leave the list so that a second call cannot act on them at the same time.
    // unresolvedCount stays as it was, so GetResolveState does not change until the outcome is in.
    taken.swap(threatItems_);
    recorded.offerFlags = cleanStatus_.offerFlags;
  }
  IZemroCore* core = host_.context.Core();
  IZemroLog* log = host_.context.Log();
  ItemActionChanges changes;
  // Every item not resolved goes back, so a second resolve tries it again and the stage never reads clean early.
  Rows left;
  if (core != nullptr && log != nullptr) {
    // All rows of one resolve share this batch number, from BeginItemActions to EndItemActions.
    DWORD batch = 0;
    core->BeginItemActions(&batch);
    for (const std::shared_ptr<CScanResultEntry>& row : taken) {
      // The changes add up over the rows, so only the difference tells about this one: 2 before
      // and 3 after means resolved, 2 and 2 sends the row back.
      const DWORD resolvedBefore = changes.resolved;
      ApplyItemAction(*core, *log, sessionId_, *row, batch, recorded, changes);
      if (changes.resolved == resolvedBefore) {
        left.push_back(row);
      }
    }
    core->EndItemActions(batch);
  } else {
    left = taken;
  }
  tVirusCleanStatus status;
  {
    crt::MutexLock guard(lock_);
    // Goes in front of rows that may have come in meanwhile. With 5 taken, 3 resolved and none
    // added, unresolvedCount becomes 2 below.
    threatItems_.insert(threatItems_.begin(), left.begin(), left.end());
    cleanStatus_.offerFlags |= changes.offerFlags;
    if (changes.rebootNeeded) {
      cleanStatus_.rebootNeeded = 1;
    }
    cleanStatus_.unresolvedCount = static_cast<DWORD>(threatItems_.size());
    // Copied under the lock, so that the announcement can be posted without it.
    status = cleanStatus_;
  }
  AnnounceResolved(status);
}

void ScanViruses::AnnounceResolved(const tVirusCleanStatus& status) {
  // The main window gets the whole status, the tray window only the event code. A window that is
  // not there is passed over, and the other still gets its message.
  const HWND main = host_.context.MainWindowHandle();
  if (main != nullptr && IsWindow(main)) {
    UiPostQueue::Instance().Post(main, static_cast<int>(AppEvent::kItemActionsDone), std::any(status));
  }
  if (const HWND tray = host_.tray.GetSafeHwnd()) {
    PostMessageW(tray, WM_APP, EventCode(AppEvent::kItemActionsDone), 0);
  }
}

tVirusCleanStatus ScanViruses::CleanStatus() const {
  crt::MutexLock guard(lock_);
  return cleanStatus_;
}

// Gives a copy of the list with shared entries: the lock covers the list, not what the rows hold.
ScanViruses::Rows ScanViruses::ThreatItems() const {
  crt::MutexLock guard(lock_);
  return threatItems_;
}

ScanViruses::Rows ScanViruses::ErrorItems() const {
  crt::MutexLock guard(lock_);
  return errorItems_;
}
