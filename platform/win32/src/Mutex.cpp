/*
 * Implements a recursive mutex, owned by a thread id, and the handle functions over it. Each mutex
 * is entered in the shared state's set for its lifetime. Unnamed mutexes are made here, while
 * named ones come from the current named object provider.
 */
#include "win32/Mutex.h"

#include "SharedState.h"
#include "crt/LastError.h"
#include "win32/CrossProcessHooks.h"
#include "win32/Win32Errors.h"

namespace win32 {

Mutex::Mutex(bool initialOwner) {
  auto& state = detail::GetState();
  std::lock_guard guard(detail::GetState().lock);
  state.mutexes.insert(this);
  if (initialOwner) {
    Acquire();
  }
}

Mutex::~Mutex() {
  auto& state = detail::GetState();
  std::lock_guard guard(detail::GetState().lock);
  state.mutexes.erase(this);
}

bool Mutex::Release() {
  bool released = false;
  ChangeState([&] {
    if (owner_ != GetCurrentThreadId()) {
      return;
    }
    released = true;
    // Acquired three times, a mutex takes three releases before another thread can have it.
    if (--recursion_ == 0) {
      owner_ = 0;
      Freed();
    }
  });
  return released;
}

// Reading the mark clears it, so one abandonment is reported once.
bool Mutex::TakeAbandoned() {
  bool wasAbandoned = abandoned_;
  abandoned_ = false;
  return wasAbandoned;
}

// Frees the mutex whatever its recursion count and leaves the mark that TakeAbandoned reads.
void Mutex::AbandonIfOwnedBy(DWORD threadId) {
  if (owner_ == threadId) {
    owner_ = 0;
    recursion_ = 0;
    abandoned_ = true;
    Freed();
  }
}

// The owner sees its own mutex as signaled, which lets it acquire again without blocking itself.
bool Mutex::IsSignaled() const { return owner_ == 0 || owner_ == GetCurrentThreadId(); }

void Mutex::Acquire() {
  owner_ = GetCurrentThreadId();
  ++recursion_;
}

}  // namespace win32

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  if (!name || !*name) {
    // Cleared so that a leftover ERROR_ALREADY_EXISTS cannot be mistaken for this call's.
    SetLastError(ERROR_SUCCESS);
    return win32::InsertHandle(std::make_shared<win32::Mutex>(initialOwner != FALSE));
  }
  bool alreadyExisted = false;
  HANDLE handle = win32::detail::CurrentNamedObjectProvider().CreateMutex(name, initialOwner != FALSE, alreadyExisted);
  if (handle) {
    SetLastError(alreadyExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  }
  return handle;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return win32::detail::CurrentNamedObjectProvider().OpenMutex(name);
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = win32::FindHandleAs<win32::Mutex>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mutex->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
