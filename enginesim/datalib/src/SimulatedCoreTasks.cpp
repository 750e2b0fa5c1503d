// The simulated core's scan-task life: new and deleted tasks change the stored task list, pausing a running run
// and resuming a paused one change the task's last run, and the current item of a session becomes display text.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "ScanTaskRuns.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"

namespace enginesim {
namespace {

constexpr int32_t kSessionRunning = 1;
constexpr int32_t kSessionPaused = 2;
constexpr std::u16string_view kCutMark = u"...";

std::string NewTaskGuid(uint32_t number) {
  char guid[40] = {};
  std::snprintf(guid, sizeof guid, "{7A5D0C31-0000-4000-8000-%012X}", number);
  return guid;
}

DWORD WriteTaskList(SimulatedEngine& engine, const std::vector<std::string>& tasks) {
  std::string list;
  for (const std::string& task : tasks) {
    list += (list.empty() ? "" : ";") + task;
  }
  return WriteEntry(engine, kStateSection, kStateScanTasks, list);
}

// A new task is scheduled once, at the time it was made, as the engine makes every task; its scheduler stays off
// until the user switches it on, so that its settings show a date and a time from the start. A threat it finds is
// repaired, or else moved to the chest, as the installation's own scans do.
DWORD WriteNewTaskSettings(SimulatedEngine& engine, const std::string& guid) {
  const std::string section = "zemro5/" + guid;
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"ScheduleType", "Once"},
                                   {"ScheduleTime", std::to_string(_time64(nullptr))},
                                   {"VirusAction", "repair iffailed trezor"}}) {
    if (const DWORD written = WriteEntry(engine, section.c_str(), key, value); written != ERROR_SUCCESS) {
      return written;
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD SimulatedCore::PauseTask(LPCWSTR taskGuid, DWORD flags) {
  return engine_.Call("PauseTask", CallText(taskGuid) + ", " + std::to_string(flags),
                      [&] { return MoveTaskRun(taskGuid, kSessionRunning, PauseScanTaskRun); });
}

DWORD SimulatedCore::ResumeTask(LPCWSTR taskGuid, DWORD flags) {
  return engine_.Call("ResumeTask", CallText(taskGuid) + ", " + std::to_string(flags),
                      [&] { return MoveTaskRun(taskGuid, kSessionPaused, ResumeScanTaskRun); });
}

DWORD SimulatedCore::MoveTaskRun(LPCWSTR taskGuid, int32_t fromState,
                                 uint32_t (*move)(SimulatedEngine&, const std::string&)) {
  if (taskGuid == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::string guid = CallText(taskGuid);
  const std::optional<ScanTaskRun> run = ReadScanTaskRun(engine_, guid);
  if (!run || run->state != fromState) {
    return ERROR_INVALID_STATE;
  }
  return move(engine_, guid);
}

DWORD SimulatedCore::CreateTask(LPWSTR taskGuid, DWORD* length) {
  return engine_.Call("CreateTask", length == nullptr ? "(null)" : std::to_string(*length), [&]() -> DWORD {
    if (taskGuid == nullptr || length == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<std::string> tasks = ScanTaskGuids(engine_);
    uint32_t number = 1;
    while (std::find(tasks.begin(), tasks.end(), NewTaskGuid(number)) != tasks.end()) {
      ++number;
    }
    const std::string guid = NewTaskGuid(number);
    const DWORD copied = CopyText(guid, taskGuid, *length);
    if (copied != ERROR_SUCCESS) {
      return copied;
    }
    tasks.push_back(guid);
    const DWORD listed = WriteTaskList(engine_, tasks);
    return listed != ERROR_SUCCESS ? listed : WriteNewTaskSettings(engine_, guid);
  });
}

DWORD SimulatedCore::DeleteTask(LPCWSTR taskGuid) {
  return engine_.Call("DeleteTask", CallText(taskGuid), [&]() -> DWORD {
    if (taskGuid == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<std::string> tasks = ScanTaskGuids(engine_);
    const auto task = std::find(tasks.begin(), tasks.end(), CallText(taskGuid));
    if (task == tasks.end()) {
      return ERROR_FILE_NOT_FOUND;
    }
    tasks.erase(task);
    return WriteTaskList(engine_, tasks);
  });
}

// A path too long for the buffer keeps its end, where the file's name is.
DWORD SimulatedCore::GetTaskProgressText(DWORD reserved, LPCWSTR item, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetTaskProgressText", std::to_string(reserved) + ", " + std::to_string(size), [&]() -> DWORD {
    if (item == nullptr || buffer == nullptr || size <= kCutMark.size()) {
      return ERROR_INVALID_PARAMETER;
    }
    std::u16string text(item);
    if (text.size() >= size) {
      text = std::u16string(kCutMark) + text.substr(text.size() - (size - 1 - kCutMark.size()));
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
