/*
 * Tracks a thread's suspend count and its end under the state lock; Resume wakes the new thread's
 * queue, on which WaitUntilResumed sleeps.
 */
#include "ThreadObject.h"

#include "SharedState.h"
#include "crt/Clock.h"
#include "win32/Thread.h"

namespace win32::detail {

ThreadObject::ThreadObject(DWORD threadId, DWORD suspendCount) : threadId_(threadId), suspendCount_(suspendCount) {}

DWORD ThreadObject::ExitCode() {
  std::lock_guard guard(GetState().lock);
  return ended_ ? exitCode_ : STILL_ACTIVE;
}

DWORD ThreadObject::Resume() {
  DWORD previous = 0;
  ChangeState([&]() ZM_REQUIRES(GetState().lock) {
    previous = suspendCount_;
    if (suspendCount_ > 0) {
      --suspendCount_;
    }
    // From a count of 1, the call answers 1 and wakes the thread.
    if (suspendCount_ == 0) {
      if (auto queue = FindQueue(threadId_)) {
        queue->Wake();
      }
    }
  });
  return previous;
}

void ThreadObject::WaitUntilResumed() {
  std::lock_guard guard(GetState().lock);
  auto queue = CurrentWaiterQueue();
  // The queue is also woken for other reasons, such as a posted message, so the count is checked
  // after each wake.
  while (suspendCount_ > 0) {
    queue->WaitForWake(GetState().lock, crt::kNoDeadline);
  }
}

void ThreadObject::MarkEnded(DWORD exitCode) {
  ended_ = true;
  exitCode_ = exitCode;
}

bool ThreadObject::IsSignaled() const { return ended_; }

}  // namespace win32::detail
