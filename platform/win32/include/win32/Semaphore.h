#pragma once

// Counting semaphores as kernel objects.

#include "crt/WinTypes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace win32 {

class Semaphore : public Waitable {
 public:
  Semaphore(LONG initialCount, LONG maximumCount);

  // False (count unchanged) when the release would pass the maximum.
  bool Release(LONG count, LONG* previousCount);

  bool IsSignaled() const override;
  void Acquire() override;

 private:
  LONG count_;
  const LONG maximum_;
};

}  // namespace win32

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);
