/*
 * Hands out numbered handles to task lists that are moved in on opening and read one GUID at a
 * time. One mutex guards the map and the counter, so calls from several threads do not mix.
 */
#include "TaskEnumerations.h"

#include "crt/ErrorCodes.h"

namespace enginesim {

HANDLE TaskEnumerations::Open(std::vector<std::string> taskGuids) {
  std::lock_guard lock(mutex_);
  // Counting up first makes 1 the first handle, so null is not given out, and a closed handle's
  // number is not reused.
  const uintptr_t handle = ++lastHandle_;
  open_[handle] = Enumeration{std::move(taskGuids), 0};
  return reinterpret_cast<HANDLE>(handle);
}

DWORD TaskEnumerations::Next(HANDLE find, std::string& taskGuid) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(reinterpret_cast<uintptr_t>(find));
  if (found == open_.end()) {
    return ERROR_INVALID_HANDLE;
  }
  Enumeration& enumeration = found->second;
  if (enumeration.next >= enumeration.taskGuids.size()) {
    // The entry stays open at the end; only Close removes it.
    return ERROR_NO_MORE_ITEMS;
  }
  taskGuid = enumeration.taskGuids[enumeration.next++];
  return ERROR_SUCCESS;
}

DWORD TaskEnumerations::Close(HANDLE find) {
  std::lock_guard lock(mutex_);
  return open_.erase(reinterpret_cast<uintptr_t>(find)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

size_t TaskEnumerations::OpenCount() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

}  // namespace enginesim
