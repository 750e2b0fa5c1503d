#pragma once

// The mobile-security offer's check on a thread of its own: while one runs, a second is not started, and the
// program's exit waits for it.

#include "app/base/runtime/AnnotatedCriticalSection.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "suite/common/DepOs.h"
#include "win32/UniqueHandle.h"

class MobileSecurityCheck {
 public:
  explicit MobileSecurityCheck(AnnotatedCriticalSection& appLock) : appLock_(appLock) {}
  MobileSecurityCheck(const MobileSecurityCheck&) = delete;
  MobileSecurityCheck& operator=(const MobileSecurityCheck&) = delete;

  // Starts `thread` unless one runs.
  void Start(DEP_THREAD_START thread);
  bool Running();
  // The thread's body; the next may start as it ends.
  DWORD Run();
  // At exit: at most 5000 ms.
  void WaitForExit();

 private:
  void End();

  AnnotatedCriticalSection& appLock_;
  // Set by Start, cleared by the thread as it ends.
  win32::UniqueHandle thread_ ZM_GUARDED_BY(appLock_);
};
