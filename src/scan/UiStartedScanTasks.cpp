#include "scan/UiStartedScanTasks.h"

#include <mutex>
#include <set>

namespace {

struct StartedTasks {
  std::mutex lock;
  std::set<std::u16string> guids;
};

StartedTasks& Tasks() {
  static StartedTasks tasks;
  return tasks;
}

}  // namespace

void RegisterUiStartedScanTask(const std::u16string& taskGuid) {
  std::lock_guard guard(Tasks().lock);
  Tasks().guids.insert(taskGuid);
}

bool IsUiStartedScanTask(const std::u16string& taskGuid) {
  std::lock_guard guard(Tasks().lock);
  return Tasks().guids.contains(taskGuid);
}
