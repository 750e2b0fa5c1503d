/*
 * Keeps one process-wide set of task identifiers behind a mutex, which registering and looking up
 * both hold throughout.
 */
#include "scan/UiStartedScanTasks.h"

#include <set>

#include "crt/Lock.h"

namespace {

struct StartedTasks {
  crt::Mutex lock;
  std::set<std::u16string> guids ZM_GUARDED_BY(lock);
};

StartedTasks& Tasks() {
  static StartedTasks tasks;
  return tasks;
}

}  // namespace

void RegisterUiStartedScanTask(const std::u16string& taskGuid) {
  StartedTasks& tasks = Tasks();
  crt::MutexLock guard(tasks.lock);
  // Registering an identifier twice leaves one entry, and entries are not removed here.
  tasks.guids.insert(taskGuid);
}

bool IsUiStartedScanTask(const std::u16string& taskGuid) {
  StartedTasks& tasks = Tasks();
  crt::MutexLock guard(tasks.lock);
  return tasks.guids.contains(taskGuid);
}
