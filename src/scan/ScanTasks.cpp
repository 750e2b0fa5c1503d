/*
 * Answers questions about scan tasks by comparing their identifiers with fixed ones and by walking
 * the engine's task properties and session log. The log queries share one pattern: a find-first
 * call binds local variables and yields a handle, each successful FindNext refills those
 * variables, and FindClose ends the walk. The variables are therefore read only after a FindNext,
 * and a failed find-first returns early with nothing to close.
 */
#include "scan/ScanTasks.h"

#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"

namespace {

constexpr DWORD kDefaultScanSize = 128;
constexpr int32_t kErrorItemKind = 3;
// The item buffers' sizes in characters, the results page's own, so that one buffer shape serves every reader.
constexpr DWORD kItemObjectSize = 32780;
constexpr DWORD kItemDetectionSize = 64;
constexpr int32_t kBccEdition = 14;

// A range test that relies on the enumerators' order: running 1, paused 2 and suspended 3 pass,
// while ready 0 and canceled 4 do not.
bool IsActive(int32_t state) { return state >= kScanTaskRunning && state <= kScanTaskSuspended; }

// A null text matches nothing; otherwise the whole strings must be equal, case included.
bool Is(LPCWSTR text, const char16_t* expected) { return text != nullptr && std::u16string_view(text) == expected; }

SpecialTaskKind KindOfImage(LPCWSTR image) {
  if (Is(image, u"screensaver")) {
    return kScreenSaverTaskKind;
  }
  if (Is(image, u"menu")) {
    return kExplorerTaskKind;
  }
  if (Is(image, u"folder")) {
    return kFolderTaskKind;
  }
  return Is(image, u"boottime") ? kBootTimeTaskKind : kOtherTaskKind;
}

// A failed read counts as 0, so a task whose flags cannot be read stays visible.
int32_t ReadTaskFlag(IZemroCore& core, LPCWSTR task, const char16_t* key) {
  int32_t value = 0;
  core.GetTaskPropertyInt(task, key, &value);
  return value;
}

}  // namespace

bool IsQuickScanTask(LPCWSTR task) { return Is(task, kQuickScanTaskId); }

std::set<std::u16string>& SeenActiveTasks() {
  // Created empty on first use and kept for the life of the process; callers get the set itself,
  // not a copy.
  static std::set<std::u16string> tasks;
  return tasks;
}

std::u16string GetDefaultScan(IZemroCore& core) {
  char16_t task[kDefaultScanSize] = {};
  if (core.GetUIString(u"default_scan", task, kDefaultScanSize) != ERROR_SUCCESS) {
    return {};
  }
  // Forces a terminator into the last slot, so building the returned string cannot run past the
  // buffer; at most 127 characters survive.
  task[kDefaultScanSize - 1] = u'\0';
  return task;
}

// The identifier wins over the image: the folder scan's identifier with the image "menu" still
// gives the folder kind.
SpecialTaskKind GetSpecialTaskKind(LPCWSTR task, LPCWSTR image) {
  if (Is(task, kScreenSaverScanTaskId)) {
    return kScreenSaverTaskKind;
  }
  if (Is(task, kExplorerScanTaskId)) {
    return kExplorerTaskKind;
  }
  if (Is(task, kFolderScanTaskId)) {
    return kFolderTaskKind;
  }
  if (Is(task, kBootTimeScanTaskId)) {
    return kBootTimeTaskKind;
  }
  return KindOfImage(image);
}

SessionVerdict GetSessionVerdict(IZemroLog& log, int32_t session) {
  std::vector<char16_t> object(kItemObjectSize);
  std::vector<char16_t> detection(kItemDetectionSize);
  int32_t kind = 0;
  int32_t errorCode = 0;
  int32_t status = 0;
  int64_t value = 0;
  HANDLE find = nullptr;
  if (log.FindFirstSessionItem(session, 0, object.data(), kItemObjectSize, detection.data(), kItemDetectionSize, &kind,
                               &errorCode, &status, &value, &find, 0, 0, 0, 0) != ERROR_SUCCESS) {
    return kSessionOnlyErrorsFound;
  }
  SessionVerdict verdict = kSessionNothingFound;
  while (log.FindNext(find) == ERROR_SUCCESS) {
    // One item that is not an error settles the verdict and ends the walk. Kinds 3, 3, 1 go from
    // only errors to detections found; a session without items keeps nothing found.
    if (kind != kErrorItemKind) {
      verdict = kSessionDetectionsFound;
      break;
    }
    verdict = kSessionOnlyErrorsFound;
  }
  log.FindClose(find);
  return verdict;
}

int32_t GetLastTaskSession(IZemroLog& log, LPCWSTR task, DWORD length) {
  // Stays 0 when the query succeeds but no step fills in a session.
  int32_t session = 0;
  HANDLE find = nullptr;
  if (log.FindFirstTaskSession(&session, nullptr, task, length, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0, 0) != ERROR_SUCCESS) {
    return 0;
  }
  // Each step fills in the next session's id, so the one filled last is the newest.
  while (log.FindNext(find) == ERROR_SUCCESS) {
  }
  log.FindClose(find);
  return session;
}

bool FindActiveTaskSession(IZemroLog& log, LPCWSTR task, int32_t& session, int32_t& state) {
  HANDLE find = nullptr;
  if (log.FindFirstTaskSessionEx(&session, nullptr, task, kTaskGuidSize, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &state, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0,
                                 0) != ERROR_SUCCESS) {
    return false;
  }
  bool active = false;
  // Testing `active` first stops the walk before another FindNext could overwrite the active
  // session's id and state.
  while (!active && log.FindNext(find) == ERROR_SUCCESS) {
    active = IsActive(state);
  }
  log.FindClose(find);
  return active;
}

bool IsTaskListedOnScanPage(IZemroCore& core, LPCWSTR task) {
  if (Is(task, kBootTimePseudoTaskId)) {
    return true;
  }
  if (task == nullptr || Is(task, kBootTimeScanTaskId)) {
    return false;
  }
  // One non-zero flag is enough to hide the task, so the remaining flags are then not read.
  for (const char16_t* flag :
       {settings_keys::kTaskDeleted, settings_keys::kTaskSpecialTask, settings_keys::kTaskTemporaryTask}) {
    if (ReadTaskFlag(core, task, flag) != 0) {
      return false;
    }
  }
  // The last flag matters only in edition 14; in other editions the first half is already true and
  // the flag is not read.
  return core.GetEdition() != kBccEdition || ReadTaskFlag(core, task, settings_keys::kTaskBccTask) == 0;
}
