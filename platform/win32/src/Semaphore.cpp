/*
 * A counting semaphore on top of the shared waitable-object machinery, with the Win32 calls that
 * create and release it. The count stays between 0 and the maximum: creation checks the start
 * values, and Release adds all or nothing inside ChangeState.
 */
#include "win32/Semaphore.h"

#include "crt/LastError.h"
#include "win32/Win32Errors.h"

namespace win32 {

Semaphore::Semaphore(LONG initialCount, LONG maximumCount) : count_(initialCount), maximum_(maximumCount) {}

bool Semaphore::Release(LONG count, LONG* previousCount) {
  bool released = false;
  ChangeState([&] {
    if (previousCount) {
      *previousCount = count_;
    }
    // Subtracting avoids the overflow that count_ + count could cause. With 3 of 5 in use as the
    // count, releasing 2 succeeds and 3 is refused.
    if (count > 0 && count <= maximum_ - count_) {
      count_ += count;
      released = true;
    }
  });
  return released;
}

bool Semaphore::IsSignaled() const { return count_ > 0; }

// Needs a count above zero, as IsSignaled reports, or the count would turn negative.
void Semaphore::Acquire() { --count_; }

}  // namespace win32

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount || (name && *name)) {
    // Named semaphores are not needed by any caller; refusing them beats sharing nothing silently.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return win32::InsertHandle(std::make_shared<win32::Semaphore>(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
  auto semaphore = win32::FindHandleAs<win32::Semaphore>(handle);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!semaphore->Release(releaseCount, previousCount)) {
    // A positive count can only have failed by passing the maximum.
    SetLastError(releaseCount > 0 ? ERROR_TOO_MANY_POSTS : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
