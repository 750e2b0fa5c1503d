/*
 * Fills a grid with past scan sessions and keeps the details beside it in step with the selected
 * row. On attach it walks the engine's tasks and, for each listed task, the log's sessions, then
 * sorts the rows and draws them. Selection passes through SetCurrentRow, which writes the counters
 * into the page and opens the results on a double click; the view_results command opens them too.
 * Deleting removes sessions from the log first and drops only the rows whose sessions are gone.
 * Code that indexes the rows with current_ depends on IsCurrentInList, since the rows are rebuilt
 * on every attach.
 */
#include "scan/results/ZmBehav_PageScanLog.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/base/texts/LocalDateTimeText.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "mfc/CWaitCursor.h"
#include "mfc/CWnd.h"
#include "scan/ScanTasks.h"
#include "scan/ZmDlg_ScanResults.h"
#include "scan/results/CScanLogEntry.h"
#include "scan/results/FormatDateTime.h"
#include "suite/base/Base.h"
#include "suite/log/LogModule.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

constexpr DWORD kTaskTextSize = 260;
constexpr DWORD kSessionTextSize = 1024;
constexpr DWORD kNumberTextSize = 20;
constexpr int32_t kWorkplaceEdition = 14;
constexpr DWORD kFailureLogLevel = 3;
constexpr std::u16string_view kDetailIds[] = {u"infected", u"runtime", u"files", u"data", u"folders"};

void SetDisabled(element found, bool disabled) {
  if (!found.is_valid()) {
    return;
  }
  if (disabled) {
    DisableElement(found);
  } else {
    EnableElement(found);
  }
}

void SetText(HELEMENT within, std::u16string_view id, const std::u16string& text) {
  if (element found = GetElementByIdInSameWindowOf(within, id); found.is_valid()) {
    found.set_text(text.c_str(), text.size());
  }
}

std::u16string Decimal(int64_t value) { return crt::Utf8ToUtf16(std::to_string(value)); }

// A property that cannot be read counts as 0, the same as one stored as 0.
int32_t TaskInt(IZemroCore& core, const std::u16string& task, const char16_t* url) {
  int32_t value = 0;
  return core.GetTaskPropertyInt(task.c_str(), url, &value) == ERROR_SUCCESS ? value : 0;
}

// A temporary task has no label of its own: the areas it scanned name it.
std::u16string TaskName(IZemroCore& core, const std::u16string& task) {
  const char16_t* url = TaskInt(core, task, settings_keys::kTaskTemporaryTask) == 1 ? settings_keys::kTaskScanAreas
                                                                                    : settings_keys::kTaskLabel;
  std::u16string text(kTaskTextSize, u'\0');
  if (core.GetTaskPropertyString(task.c_str(), url, text.data(), kTaskTextSize) != ERROR_SUCCESS) {
    return {};
  }
  // Ends the text even if the engine filled the whole buffer, so that c_str() stops inside it.
  text.back() = u'\0';
  return text.c_str();
}

std::u16string StartText(int64_t time) {
  std::u16string text;
  if (JoinTwoStringsWithSpace(text, time) != ERROR_SUCCESS) {
    FormatDateTime(time, text);
  }
  return text;
}

UINT VerdictString(DWORD verdict) {
  switch (verdict) {
    case kSessionDetectionsFound:
      return 351;
    case kSessionNothingFound:
      return 352;
    default:
      return 353;
  }
}

bool IsActive(int32_t state) {
  return state == kScanTaskRunning || state == kScanTaskPaused || state == kScanTaskSuspended;
}

// The cast is unchecked; it holds because ListTaskSessions fills the grid with CScanLogEntry rows
// alone.
CScanLogEntry* EntryOf(CVGridRow* row) { return static_cast<CScanLogEntry*>(row); }

}  // namespace

ZmBehav_PageScanLog::ZmBehav_PageScanLog(ZmAppContext& context, ResultsOpener openResults)
    : ZmBehav_V_Grid("ZmBehav_PageScanLog", kVGridEvents), context_(context), openResults_(std::move(openResults)) {}

void ZmBehav_PageScanLog::OpenResultsDialog(HWND parent, int32_t session) {
  ZmDlg_ScanResults results(CWnd::FromHandle(parent));
  // The results page takes the session from its context id, written here in decimal, and leaves
  // out its boot-time scan and rescue disc offers when its first parameter is
  // dont_offer_boottime_scan.
  results.DoModalPageWithParams(u"IDR_HTM_DIALOG_SCAN_RESULTS", false, u"dont_offer_boottime_scan", u"",
                                Decimal(session));
}

// current_ can outlive the rows it pointed to: position 5 kept from an earlier showing is out of
// range once only three sessions remain.
bool ZmBehav_PageScanLog::IsCurrentInList() { return current_ >= 0 && current_ < static_cast<int>(GetRows().size()); }

void ZmBehav_PageScanLog::attached(HELEMENT he) {
  ZmBehav_V_Grid::attached(he);
  IZemroCore* core = context_.Core();
  IZemroLog* log = context_.Log();
  if (core == nullptr || log == nullptr) {
    return;
  }
  ClearRows();
  // The rows are laid out once the page has its size.
  element(he).post_event(kLayoutEvent);
  ListSessions(*core, *log);
  SortData();
  UpdateScrollbar(he);
  FillRows(he, 0);
  const element table = GetTable(he);
  // A history shown for the first time has its first session selected, so that its details are never blank.
  if (current_ < 0 && !GetRows().empty()) {
    current_ = 0;
  }
  if (IsCurrentInList()) {
    // Enables the details before SetCurrentRow, because ShowDetails may disable them again for a
    // session id of 0; the other order would undo that.
    NotifyParentWindow(table);
    SetCurrentRow(table, nullptr, 0, false, nullptr);
  } else {
    SetDisabled(GetElementByIdInSameWindowOf(he, u"view_results"), true);
    SetDisabled(GetElementByIdInSameWindowOf(he, u"details"), true);
  }
}

void ZmBehav_PageScanLog::ListSessions(IZemroCore& core, IZemroLog& log) {
  std::u16string task(kTaskTextSize, u'\0');
  HANDLE find = nullptr;
  for (DWORD status = core.FindFirstTask(&find, task.data(), kTaskTextSize); status == ERROR_SUCCESS && find != nullptr;
       status = core.FindNextTask(find, task.data(), kTaskTextSize)) {
    task.back() = u'\0';
    const std::u16string guid = task.c_str();
    // Tasks with a nonzero kTaskBccTask property are left out of the history in edition 14 only.
    if (core.GetEdition() == kWorkplaceEdition && TaskInt(core, guid, settings_keys::kTaskBccTask) != 0) {
      continue;
    }
    ListTaskSessions(core, log, guid);
  }
  if (find != nullptr) {
    core.FindTaskClose(find);
  }
}

// FindFirstTaskSession binds the local variables and each FindNext refills them, so they must stay
// in scope until FindClose. Values are copied into a new row each time, since the next session
// overwrites the bound ones. No rows are added if the log cannot start the search.
void ZmBehav_PageScanLog::ListTaskSessions(IZemroCore& core, IZemroLog& log, const std::u16string& task) {
  CScanLogEntry bound;
  int32_t id = 0;
  int32_t reserved = 0;
  int32_t runTime = 0;
  int32_t state = 0;
  int32_t unused = 0;
  int32_t progress = 0;
  std::u16string text(kSessionTextSize, u'\0');
  HANDLE find = nullptr;
  if (log.FindFirstTaskSession(&id, &reserved, task.c_str(), kTaskTextSize, &bound.filesScanned, &bound.foldersScanned,
                               &bound.dataScanned, &bound.infectedCount, &bound.startTime, &runTime, &state, &unused,
                               &progress, text.data(), kSessionTextSize, 0, &find, 0, 0, 0, 0) != ERROR_SUCCESS) {
    return;
  }
  const std::u16string name = TaskName(core, task);
  while (log.FindNext(find) == ERROR_SUCCESS) {
    if (IsActive(state)) {
      continue;
    }
    auto row = std::make_unique<CScanLogEntry>();
    row->sessionId = static_cast<DWORD>(id);
    row->sessionState = static_cast<DWORD>(state);
    row->taskId = task;
    row->startTime = bound.startTime;
    row->verdict = static_cast<DWORD>(GetSessionVerdict(log, id));
    row->filesScanned = bound.filesScanned;
    row->foldersScanned = bound.foldersScanned;
    row->dataScanned = bound.dataScanned;
    row->infectedCount = bound.infectedCount;
    row->runTime = static_cast<DWORD>(runTime);
    // Cell order is column order: column 1 holds the start text, the column CompareRows treats
    // specially.
    row->texts = {name, StartText(bound.startTime), htmlui::LanguageString(VerdictString(row->verdict))};
    GetRows().push_back(std::move(row));
  }
  log.FindClose(find);
}

// Column 1 shows a formatted date, whose text order need not match time order, so it is compared
// by the stored start time; other columns use the grid's comparison. Equal times give false in
// both directions, as a sort predicate requires.
bool ZmBehav_PageScanLog::CompareRows(const CVGridRow* a, const CVGridRow* b) {
  if (sortColumn_ != 1 || a == nullptr || b == nullptr) {
    return ZmBehav_V_Grid::CompareRows(a, b);
  }
  const int64_t first = static_cast<const CScanLogEntry*>(a)->startTime;
  const int64_t second = static_cast<const CScanLogEntry*>(b)->startTime;
  return ascending_ ? first < second : first > second;
}

void ZmBehav_PageScanLog::NotifyParentWindow(HELEMENT table) {
  const bool current = IsCurrentInList();
  SetDisabled(GetElementByIdInSameWindowOf(table, u"details"), !current);
  if (!current) {
    ClearDetails(table);
  }
}

void ZmBehav_PageScanLog::ClearDetails(HELEMENT table) {
  for (const std::u16string_view id : kDetailIds) {
    SetText(table, id, u"");
  }
}

// Needs current_ to be inside the list, which SetCurrentRow checks first. A session id of 0 counts
// as no session: the counters are blanked and the details disabled.
void ZmBehav_PageScanLog::ShowDetails(HELEMENT table) {
  const CScanLogEntry& row = *EntryOf(GetRows()[static_cast<size_t>(current_)].get());
  if (row.sessionId == 0) {
    ClearDetails(table);
    SetDisabled(GetElementByIdInSameWindowOf(table, u"details"), true);
    return;
  }
  SetText(table, u"infected", Decimal(row.infectedCount));
  SetText(table, u"files", Decimal(row.filesScanned));
  SetText(table, u"folders", Decimal(row.foldersScanned));
  std::array<char16_t, kNumberTextSize> data{};
  // The formatter takes the 64-bit amount as a low and a high half. If it fails, the field is
  // blanked so that the previous row's number does not remain.
  const auto amount = static_cast<uint64_t>(row.dataScanned);
  if (basFormatNumber(static_cast<DWORD>(amount), static_cast<DWORD>(amount >> 32), data.data(), kNumberTextSize) ==
      ERROR_SUCCESS) {
    data.back() = u'\0';
    SetText(table, u"data", data.data());
  } else {
    SetText(table, u"data", u"");
  }
  // Hours, minutes and seconds from a run time in seconds: 3725 gives 1:02:05.
  SetText(table, u"runtime",
          crt::FormatW(u"%u:%02u:%02u", row.runTime / 3600, (row.runTime / 60) % 60, row.runTime % 60));
  // A session that found nothing offers no results window here, as with the double click in
  // SetCurrentRow.
  SetDisabled(GetElementByIdInSameWindowOf(table, u"view_results"), row.verdict == kSessionNothingFound);
}

void ZmBehav_PageScanLog::SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool doubleClick,
                                        HELEMENT target) {
  ZmBehav_V_Grid::SetCurrentRow(table, row, keyStates, doubleClick, target);
  if (!IsCurrentInList()) {
    return;
  }
  ShowDetails(table);
  const CScanLogEntry& current = *EntryOf(GetRows()[static_cast<size_t>(current_)].get());
  if (doubleClick && current.verdict != kSessionNothingFound && current.sessionId != 0) {
    openResults_(GetElementRootHwndOf(table), static_cast<int32_t>(current.sessionId));
  }
}

void ZmBehav_PageScanLog::on_size(HELEMENT he) {
  if (const element table = GetTable(he); table.is_valid()) {
    RenderVisibleRows(table.parent(), false);
  }
}

BOOL ZmBehav_PageScanLog::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) {
  if (params.cmd == kLayoutEvent) {
    on_size(he);
    return TRUE;
  }
  return ZmBehav_V_Grid::handle_event(he, params);
}

bool ZmBehav_PageScanLog::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT target) {
  if (name == u"view_results") {
    OpenResults(he, target);
    return true;
  }
  if (name == u"delete") {
    DeleteChecked(he);
    return true;
  }
  return false;
}

void ZmBehav_PageScanLog::OpenResults(HELEMENT he, HELEMENT target) {
  element row(target);
  // A command sent from a table row opens that row's session; one from elsewhere, such as a
  // button, falls back to the current row. If neither gives a row, nothing opens.
  if (!row.is_valid() || !row.test("tr")) {
    row = GetTable(he).find_first("tr:current");
  }
  const auto* entry = row.is_valid() ? static_cast<const CVGridRow*>(GetElementObject(row)) : nullptr;
  const auto* session = static_cast<const CScanLogEntry*>(entry);
  if (session != nullptr && session->sessionId != 0) {
    openResults_(GetElementRootHwndOf(he), static_cast<int32_t>(session->sessionId));
  }
}

// Works in two steps: the loop deletes the checked sessions from the log and unchecks those that
// fail, then RemoveCheckedRows removes what is still checked. If two of three deletions succeed,
// one row stays, unchecked. Without a log every deletion counts as failed and no row goes.
void ZmBehav_PageScanLog::DeleteChecked(HELEMENT he) {
  const CWaitCursor cursor;
  IZemroLog* log = context_.Log();
  const element table = GetTable(he);
  for (const std::unique_ptr<CVGridRow>& item : GetRows()) {
    CScanLogEntry& row = *EntryOf(item.get());
    if (!row.checked) {
      continue;
    }
    const DWORD status =
        log != nullptr ? log->DeleteSession(static_cast<int32_t>(row.sessionId)) : ERROR_INVALID_HANDLE;
    if (status != ERROR_SUCCESS) {
      // The log keeps the session, so the history keeps its row.
      row.checked = false;
      logDebugA(kFailureLogLevel, "Scan session %u not deleted: error %u", row.sessionId, status);
    }
  }
  RemoveCheckedRows(table);
  if (GetRows().empty()) {
    SetDisabled(GetElementByIdInSameWindowOf(he, u"delete"), true);
  }
  // The rows have shifted, so the details are disabled and blanked if current_ now points past the
  // end.
  NotifyParentWindow(table);
}

void ZmBehav_PageScanLog::detached(HELEMENT he) {
  ZmBehav_V_Grid::detached(he);
  ClearRows();
}
