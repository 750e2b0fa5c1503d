#include "chest/store/ChestOperation.h"

#include "chest/store/ChestLock.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"

namespace {

// The index of an in-process store lives only while its operation runs, whichever way the operation ends.
class LoadedIndex {
 public:
  explicit LoadedIndex(bool wanted) : loaded_(wanted && chestStore().inProcess) {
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

DWORD chestRunOperation(const ChestOperation& operation, const std::function<void()>& work) {
  try {
    ChestLockHold lock;
    LoadedIndex index(operation.loadsIndex);
    work();
  } catch (...) {
    return chestReportFailure(operation.name, operation.codes);
  }
  if (operation.notifiesChange) {
    chestNotifyChange();
  }
  return ERROR_SUCCESS;
}
