#pragma once

// Mutexes as kernel objects: owned by a thread, recursive, abandoned when their owner ends.

#include "crt/WinTypes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace win32 {

class Mutex : public Waitable {
 public:
  explicit Mutex(bool initialOwner);
  ~Mutex() override;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // False when the calling thread does not own it.
  bool Release();
  // True once, for the first wait that takes the mutex after its owner ended without releasing it.
  bool TakeAbandoned();
  // Called, with the wait lock held, when a thread ends.
  void AbandonIfOwnedBy(DWORD threadId);

  bool IsSignaled() const override;
  void Acquire() override;

 protected:
  // Runs, with the wait lock held, when the last hold ends by a release or with its owner's end: a mutex
  // shared with other processes lets them have it from here on.
  virtual void Freed() {}

 private:
  DWORD owner_ = 0;
  DWORD recursion_ = 0;
  bool abandoned_ = false;
};

}  // namespace win32

inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);
