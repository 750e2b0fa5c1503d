#pragma once

// Kernel objects behind HANDLE values: one process-wide handle table, and the waitable base that events,
// mutexes, semaphores, threads, processes and cross-process named objects all derive from, so that
// WaitForSingleObject and WaitForMultipleObjects serve every kind alike.

#include <functional>
#include <memory>

#include "crt/WinTypes.h"

namespace win32 {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// A satisfied wait calls Acquire on the objects it took, atomically with the IsSignaled checks.
class Waitable : public KernelObject {
 public:
  // Both run with the process-wide wait lock held.
  virtual bool IsSignaled() const = 0;
  virtual void Acquire() {}  // reset an auto-reset event, take a mutex, decrement a semaphore

 protected:
  // Runs `change` under the wait lock, then wakes every waiter to look again.
  static void ChangeState(const std::function<void()>& change);
};

// Never answers null or INVALID_HANDLE_VALUE. The table holds one reference until CloseHandle.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// Null when the handle is not open.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

}  // namespace win32

// False with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);
inline constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x00000001;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x00000002;
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);
