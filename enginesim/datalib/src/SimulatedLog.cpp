/*
 * Answers queries about task sessions, what they found and how much was counted, handing Call a
 * name and argument text for each query. A FindFirst method reads its rows and opens them in
 * sessions_ or items_ together with the caller's output pointers; FindNext and FindClose then find
 * the right holder from the handle alone. ReadTaskSessions and SessionFindings depend on each
 * other's numbering: a scan task's last run has its place in the task list, from 1, as its session
 * id. Provider counts and counters are kept in maps by name and period under lock_, while scan
 * totals come from the engine's store.
 */
#include "SimulatedLog.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "CallText.h"
#include "DustRangerService.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "HomeNetworkScan.h"
#include "RescueDiskTask.h"
#include "ScanTaskRuns.h"
#include "SimulatedEngine.h"
#include "UpdateSessions.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

// Day, week, month and year.
constexpr DWORD kCountPeriods = 4;
// A session's item of this kind is a file the scan could not read; every other kind is a threat.
constexpr int32_t kScanErrorItemKind = 3;

// The handle is written as a decimal number, so the entries for stepping through and closing one
// enumeration can be matched by their text.
std::string HandleText(HANDLE find) { return std::to_string(reinterpret_cast<uintptr_t>(find)); }

// Index 3 reads the entry "ScanTotal3". A missing entry gives 0, and so does text that does not
// start with a number or is too large, because from_chars then leaves the value alone. Text such
// as "12x" gives 12.
uint64_t ScanTotal(SimulatedEngine& engine, size_t index) {
  std::string text;
  uint64_t value = 0;
  if (ReadEntry(engine, kStateSection, "ScanTotal" + std::to_string(index), text) == ERROR_SUCCESS) {
    std::from_chars(text.data(), text.data() + text.size(), value);
  }
  return value;
}

}  // namespace

// The firewall log is asked first, then the items. The sessions are the fallback and are not asked
// whether they own the handle, so a handle nobody knows gets whatever status they return for it.
// This relies on the three never handing out the same handle.
DWORD SimulatedLog::FindNext(HANDLE find) {
  return engine_.Call("FindNext", HandleText(find), [&] {
    if (firewallLog_.Owns(find)) {
      return firewallLog_.Next(find);
    }
    return items_.Owns(find) ? items_.Next(find) : sessions_.Next(find);
  });
}

// The order of the checks must match FindNext, or a handle could be stepped in one holder and
// closed in another.
DWORD SimulatedLog::FindClose(HANDLE find) {
  return engine_.Call("FindClose", HandleText(find), [&] {
    if (firewallLog_.Owns(find)) {
      return firewallLog_.Close(find);
    }
    return items_.Owns(find) ? items_.Close(find) : sessions_.Close(find);
  });
}

// The unnamed parameters are ignored. The four counts are grouped in the order files, folders,
// data and infected, which is positional and must stay in step with SessionFields.
DWORD SimulatedLog::FindFirstTaskSessionEx(int32_t* sessionId, int32_t*, LPCWSTR taskGuid, DWORD length, int64_t* files,
                                           int64_t* folders, int64_t* data, int64_t* infected, int64_t* startTime,
                                           int32_t* runTime, int32_t* state, int32_t*, int32_t* percent, LPWSTR text,
                                           DWORD textSize, DWORD, HANDLE* find, DWORD, DWORD, DWORD, DWORD) {
  return OpenTaskSessions(
      "FindFirstTaskSessionEx", taskGuid, length,
      {sessionId, {files, folders, data, infected}, startTime, runTime, state, percent, text, textSize}, find);
}

DWORD SimulatedLog::FindFirstTaskSession(int32_t* sessionId, int32_t*, LPCWSTR taskGuid, DWORD length, int64_t* files,
                                         int64_t* folders, int64_t* data, int64_t* infected, int64_t* startTime,
                                         int32_t* runTime, int32_t* state, int32_t*, int32_t* percent, LPWSTR text,
                                         DWORD textSize, DWORD, HANDLE* find, DWORD, DWORD, DWORD, DWORD) {
  return OpenTaskSessions(
      "FindFirstTaskSession", taskGuid, length,
      {sessionId, {files, folders, data, infected}, startTime, runTime, state, percent, text, textSize}, find);
}

DWORD SimulatedLog::OpenTaskSessions(const char* call, LPCWSTR taskGuid, DWORD length, const SessionFields& fields,
                                     HANDLE* find) {
  // The arguments are checked inside the lambda, so a refused call still goes through Call. The
  // length is passed on as text but does not limit how much of the GUID is read.
  return engine_.Call(call, CallText(taskGuid) + ", " + std::to_string(length), [&]() -> DWORD {
    if (taskGuid == nullptr || find == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<TaskSession> sessions;
    // A known task without sessions is no error: an enumeration is opened on an empty list. On
    // failure the caller's handle is left unwritten.
    const DWORD status = ReadTaskSessions(CallText(taskGuid), sessions);
    if (status != ERROR_SUCCESS) {
      return status;
    }
    *find = sessions_.Open(std::move(sessions), fields);
    return ERROR_SUCCESS;
  });
}

// The largest id wins, wherever it stands: with an earlier session 12 and a last run numbered 2,
// the result is 12. The tasks searched are those in the scan task list, and 0 means that none has
// a session. A failed read is skipped because its list stays empty. The id travels through Call as
// a DWORD and is cast back.
int32_t SimulatedLog::GetLastSessionId(DWORD reserved) {
  return static_cast<int32_t>(engine_.Call("GetLastSessionId", std::to_string(reserved), [&] {
    int32_t newest = 0;
    for (const std::string& task : ScanTaskGuids(engine_)) {
      std::vector<TaskSession> sessions;
      ReadTaskSessions(task, sessions);
      for (const TaskSession& session : sessions) {
        newest = std::max(newest, session.id);
      }
    }
    return static_cast<DWORD>(newest);
  }));
}

DWORD SimulatedLog::FindFirstSessionItem(int32_t sessionId, DWORD, LPWSTR objectName, DWORD objectSize,
                                         LPWSTR detectionName, DWORD detectionSize, int32_t* kind, int32_t* errorCode,
                                         int32_t* status, int64_t* value, HANDLE* find, DWORD, DWORD, DWORD, DWORD) {
  const std::string arguments =
      std::to_string(sessionId) + ", " + std::to_string(objectSize) + ", " + std::to_string(detectionSize);
  return engine_.Call("FindFirstSessionItem", arguments, [&]() -> DWORD {
    if (find == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // No value and an empty list mean different things here: the first is a session the store does
    // not know, the second one that found nothing, which still opens an enumeration.
    std::optional<std::vector<SessionItem>> items = SessionFindings(sessionId);
    if (!items) {
      return ERROR_NOT_FOUND;
    }
    *find = items_.Open(std::move(*items),
                        {objectName, objectSize, detectionName, detectionSize, kind, errorCode, status, value});
    return ERROR_SUCCESS;
  });
}

std::optional<std::vector<SessionItem>> SimulatedLog::SessionFindings(int32_t sessionId) {
  std::string text;
  const bool stored = ReadEntry(engine_, kSessionItemsSection, std::to_string(sessionId), text) == ERROR_SUCCESS;
  const std::vector<std::string> tasks = ScanTaskGuids(engine_);
  // The lower bound is tested before the cast, since a negative id would turn into a huge index.
  // With three tasks, id 3 is the task at index 2, while id 4 can only be a stored session.
  if (sessionId >= 1 && static_cast<size_t>(sessionId) <= tasks.size()) {
    if (const std::optional<ScanTaskRun> run = ReadScanTaskRun(engine_, tasks[static_cast<size_t>(sessionId) - 1])) {
      // Stored items are held back while the run is in any state but complete. A completed run
      // with nothing stored gives an empty list, not a missing one.
      return run->state == kScanTaskRunComplete && stored ? ParseSessionItems(text) : std::vector<SessionItem>();
    }
  }
  // A task that has no run also arrives here, so an id within the task list can still name a
  // stored session.
  if (!stored) {
    return std::nullopt;
  }
  return ParseSessionItems(text);
}

// The service tasks are recognised first, and for them success with no rows means that no session
// exists yet. Their single session is always numbered 1. Pass an empty list: these branches append
// to it, while the scan branch may replace its contents.
DWORD SimulatedLog::ReadTaskSessions(const std::string& taskGuid, std::vector<TaskSession>& sessions) {
  if (IsUpdateTask(taskGuid)) {
    if (const std::optional<UpdateSession> update = ReadUpdateSession(engine_, taskGuid)) {
      // The update's step, count and finish travel in the three count places, and its text is
      // stored as UTF-8 but delivered as UTF-16.
      sessions.push_back({1, update->state, update->step, update->count, update->finish,
                          static_cast<int32_t>(update->percent), crt::Utf8ToUtf16(update->text)});
    }
    return ERROR_SUCCESS;
  }
  if (IsDustRangerTask(taskGuid)) {
    // The clean-up service's session carries its progress or phase where a scan's carries its percent, and its
    // stage in the first count.
    if (const std::optional<DustRangerSession> session = ReadDustRangerSession(engine_, taskGuid)) {
      sessions.push_back({1, session->status, session->stage, 0, 0, session->counter, u""});
    }
    return ERROR_SUCCESS;
  }
  if (IsRescueDiskTask(taskGuid)) {
    // The rescue disc's session carries its stage in the first count.
    if (const std::optional<RescueDiskSession> session = ReadRescueDiskSession(engine_)) {
      sessions.push_back({1, session->state, session->stage, 0, 0, session->progress, u""});
    }
    return ERROR_SUCCESS;
  }
  if (IsHomeNetworkTask(taskGuid)) {
    // The page binds the scan's progress to the third count.
    if (const std::optional<HomeNetworkSession> scan = ReadHomeNetworkSession(engine_)) {
      sessions.push_back({1, scan->state, 0, 0, scan->progress, 0, u""});
    }
    return ERROR_SUCCESS;
  }
  const std::vector<std::string> tasks = ScanTaskGuids(engine_);
  const auto task = std::find(tasks.begin(), tasks.end(), taskGuid);
  // This test has to stay below the service branches, as it would reject a service task that is
  // not in the scan task list.
  if (task == tasks.end()) {
    return ERROR_FILE_NOT_FOUND;
  }
  std::string earlier;
  if (ReadEntry(engine_, kTaskSessionsSection, taskGuid, earlier) == ERROR_SUCCESS) {
    // This assignment replaces the whole list, so it must happen before the last run is appended.
    // The result is the earlier sessions followed by the last run.
    sessions = ParseTaskSessions(earlier);
  }
  // The last run is numbered after the task's place in the list.
  if (const std::optional<ScanTaskRun> run = ReadScanTaskRun(engine_, taskGuid)) {
    TaskSession session;
    // The first task has position 0 and gets id 1. SessionFindings subtracts the same 1, so the
    // two must change together.
    session.id = static_cast<int32_t>(task - tasks.begin()) + 1;
    session.state = run->state;
    session.percent = run->percent;
    session.text = run->item;
    session.startTime = ScanTaskRunStartTime(engine_, taskGuid);
    // The id must be set by now, because the findings are looked up by it. Going through
    // SessionFindings, not the store, keeps the count at 0 until the run completes.
    const std::vector<SessionItem> found = SessionFindings(session.id).value_or(std::vector<SessionItem>());
    // Items of kinds 1, 3 and 2 count as 2, since the one of kind 3 is an unreadable file.
    session.infected = std::count_if(found.begin(), found.end(),
                                     [](const SessionItem& item) { return item.kind != kScanErrorItemKind; });
    sessions.push_back(session);
  }
  return ERROR_SUCCESS;
}

DWORD SimulatedLog::GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) {
  // A null provider is treated as the empty name, which stands for all providers together.
  std::u16string name = provider == nullptr ? std::u16string() : std::u16string(provider);
  return engine_.Call("GetProviderCounts", crt::Utf16ToUtf8(name) + ", " + std::to_string(period), [&] {
    std::lock_guard guard(lock_);
    auto found = providerCounts_.find(Key(name, period));
    // On this path neither output is written, so the caller's values stay as they were. The period
    // is not range-checked; one without an entry is simply not found.
    if (found == providerCounts_.end() && !name.empty()) {
      return ERROR_NOT_FOUND;
    }
    ProviderCounts counts = found == providerCounts_.end() ? ProviderCounts() : found->second;
    // Either output may be null when the caller wants just the other.
    if (scanned != nullptr) {
      *scanned = counts.scanned;
    }
    if (detected != nullptr) {
      *detected = counts.detected;
    }
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedLog::GetCounter(LPCWSTR name, DWORD period, DWORD* value) {
  // The name is needed for the call text, so this check comes before Call and a refused request
  // leaves no entry. An empty name passes and is looked up like any other, whereas AddToCounter
  // refuses it.
  if (name == nullptr || value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return engine_.Call("GetCounter", crt::Utf16ToUtf8(name) + ", " + std::to_string(period), [&] {
    std::lock_guard guard(lock_);
    auto found = counters_.find(Key(name, period));
    if (found == counters_.end()) {
      return ERROR_NOT_FOUND;
    }
    *value = found->second;
    return ERROR_SUCCESS;
  });
}

// A count unset so far starts at 0 in every period.
DWORD SimulatedLog::AddToCounter(LPCWSTR name, DWORD amount) {
  if (name == nullptr || name[0] == u'\0') {
    return ERROR_INVALID_PARAMETER;
  }
  return engine_.Call("AddToCounter", crt::Utf16ToUtf8(name) + ", " + std::to_string(amount), [&] {
    std::lock_guard guard(lock_);
    // One event counts in all four periods, numbered 0 to 3. If period 1 was set to 7 and the
    // others are unset, adding 5 leaves 12 in period 1 and 5 in the rest. The sums are unsigned
    // and wrap on overflow.
    for (DWORD period = 0; period < kCountPeriods; ++period) {
      counters_[Key(name, period)] += amount;
    }
    return ERROR_SUCCESS;
  });
}

// This reads the same map as GetProviderCounts but is more lenient: a named provider without
// counts gives 0 and success, not ERROR_NOT_FOUND.
DWORD SimulatedLog::GetDetectionCount(LPCWSTR provider, DWORD period, DWORD* count) {
  if (count == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::u16string name = provider == nullptr ? std::u16string() : std::u16string(provider);
  return engine_.Call("GetDetectionCount", crt::Utf16ToUtf8(name) + ", " + std::to_string(period), [&] {
    std::lock_guard guard(lock_);
    const auto found = providerCounts_.find(Key(name, period));
    *count = found == providerCounts_.end() ? 0 : found->second.detected;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedLog::GetScanTotals(OnDemandScanTotals* onDemand, ShieldScanTotals* fileShield,
                                  ShieldScanTotals* mailShield, ShieldScanTotals* webShield) {
  // All four records are required, unlike the optional outputs of GetProviderCounts, and nothing
  // is read or written if one is missing.
  if (onDemand == nullptr || fileShield == nullptr || mailShield == nullptr || webShield == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return engine_.Call("GetScanTotals", "", [&] {
    // The ten places are four for the on-demand scan and two for each of the three shields, filled
    // into the records by position.
    std::array<uint64_t, 10> totals{};
    for (size_t at = 0; at < totals.size(); ++at) {
      totals[at] = ScanTotal(engine_, at);
    }
    *onDemand = {totals[0], totals[1], totals[2], totals[3]};
    *fileShield = {totals[4], totals[5]};
    *mailShield = {totals[6], totals[7]};
    *webShield = {totals[8], totals[9]};
    return ERROR_SUCCESS;
  });
}

// Both counts of the pair are replaced, so a test that changes one must pass the other again. The
// setters bypass Call and leave no entry.
void SimulatedLog::SetProviderCounts(const std::u16string& provider, DWORD period, DWORD scanned, DWORD detected) {
  std::lock_guard guard(lock_);
  providerCounts_[Key(provider, period)] = {scanned, detected};
}

// One period is set and the others keep their values, unlike AddToCounter, which changes four at
// once.
void SimulatedLog::SetCounter(const std::u16string& name, DWORD period, DWORD value) {
  std::lock_guard guard(lock_);
  counters_[Key(name, period)] = value;
}

}  // namespace enginesim
