/*
 * Hands out a heap-allocated std::recursive_mutex as an opaque section: the thread that holds it
 * may wait again, and must release once per wait.
 */
#include "suite/common/DepCriticalSection.h"

#include <mutex>
#include <new>

#include "crt/ErrorCodes.h"

namespace {

std::recursive_mutex* LockOf(DEP_CS section) { return static_cast<std::recursive_mutex*>(section); }

}  // namespace

DEP_CS dep_csCreate() { return new (std::nothrow) std::recursive_mutex; }

DWORD dep_csWait(DEP_CS section) {
  if (section == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  LockOf(section)->lock();
  return ERROR_SUCCESS;
}

DWORD dep_csRelease(DEP_CS section) {
  if (section == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  LockOf(section)->unlock();
  return ERROR_SUCCESS;
}

// A null section is a no-op; any other must be released before it is deleted.
void dep_csDelete(DEP_CS section) { delete LockOf(section); }
