/*
 * Runs a piece of work inside the chest's lock with the index loaded, and turns whatever it throws
 * into a status code. The lock and the index are scoped objects, so a return and a throw release
 * them alike. The change notification waits until both are gone.
 */
#include "chest/store/ChestOperation.h"

#include <optional>

#include "chest/store/ChestLock.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"

namespace {

// The index of an in-process store lives only while its operation runs, whichever way the operation ends.
class LoadedIndex {
 public:
  explicit LoadedIndex(bool wanted) : loaded_(wanted && chestStore().inProcess) {
    // If loading throws here, the destructor does not run, and chestLoadList has left no list
    // behind.
    if (loaded_) {
      chestLoadList();
    }
  }
  ~LoadedIndex() {
    if (loaded_) {
      chestFreeList();
    }
  }
  LoadedIndex(const LoadedIndex&) = delete;
  LoadedIndex& operator=(const LoadedIndex&) = delete;

 private:
  bool loaded_;
};

}  // namespace

DWORD chestRunOperationWithStatus(const ChestOperation& operation, const std::function<DWORD()>& work) {
  DWORD status = ERROR_SUCCESS;
  try {
    std::optional<ChestLockHold> lock;
    if (operation.takesLock) {
      lock.emplace();
    }
    // Declared after the lock and so destroyed before it: the index is freed while the lock is
    // still held.
    LoadedIndex index(operation.loadsIndex);
    status = work();
  } catch (...) {
    return chestReportFailure(operation.name, operation.codes);
  }
  if (status == ERROR_SUCCESS && operation.notifiesChange) {
    chestNotifyChange();
  }
  return status;
}

DWORD chestRunOperation(const ChestOperation& operation, const std::function<void()>& work) {
  return chestRunOperationWithStatus(operation, [&work] {
    work();
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}
