#pragma once

#include "crt/WinTypes.h"
#include "win32/KernelObject.h"

namespace win32::detail {

// A thread as a kernel object: signalled once the thread has ended. State changes hold the wait lock.
class ThreadObject : public Waitable {
 public:
  ThreadObject(DWORD threadId, DWORD suspendCount);

  DWORD ThreadId() const { return threadId_; }
  // Answers STILL_ACTIVE while the thread runs.
  DWORD ExitCode();
  // Answers the previous suspend count.
  DWORD Resume();
  // Blocks the calling (new) thread until nobody keeps it suspended.
  void WaitUntilResumed();
  // The caller holds the wait lock.
  void MarkEnded(DWORD exitCode);

  bool IsSignaled() const override;

 private:
  const DWORD threadId_;
  DWORD suspendCount_;
  bool ended_ = false;
  DWORD exitCode_ = 0;
};

}  // namespace win32::detail
