#include "chest/store/ChestLock.h"

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "win32/Mutex.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kLockWaitMilliseconds = 1000;

}  // namespace

ChestLockHold::ChestLockHold() {
  switch (WaitForSingleObject(chestStore().lock, kLockWaitMilliseconds)) {
    case WAIT_TIMEOUT:
      chestThrow(WAIT_TIMEOUT);
    case WAIT_FAILED:
      chestThrowLastError();
    default:
      // An abandoned lock is ours now: its holder died, and the index on disk is whole (saves are atomic).
      break;
  }
}

ChestLockHold::~ChestLockHold() { ReleaseMutex(chestStore().lock); }
