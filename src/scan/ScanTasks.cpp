#include "scan/ScanTasks.h"

#include <string_view>

#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"

namespace {

bool IsActive(int32_t state) { return state >= kScanTaskRunning && state <= kScanTaskSuspended; }

}  // namespace

bool IsQuickScanTask(LPCWSTR task) { return task != nullptr && std::u16string_view(task) == kQuickScanTaskId; }

bool FindActiveTaskSession(IZemroLog& log, LPCWSTR task, int32_t& session, int32_t& state) {
  HANDLE find = nullptr;
  if (log.FindFirstTaskSessionEx(&session, nullptr, task, kTaskGuidSize, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &state, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0,
                                 0) != ERROR_SUCCESS) {
    return false;
  }
  bool active = false;
  while (!active && log.FindNext(find) == ERROR_SUCCESS) {
    active = IsActive(state);
  }
  log.FindClose(find);
  return active;
}
