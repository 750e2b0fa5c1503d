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
  ChangeState([&] {
    previous = suspendCount_;
    if (suspendCount_ > 0) {
      --suspendCount_;
    }
  });
  return previous;
}

void ThreadObject::WaitUntilResumed() {
  auto& state = GetState();
  std::unique_lock lock(state.lock);
  // Resuming is not a time-out, so the real clock serves even when a test installed a manual one.
  crt::RealClock clock;
  clock.WaitUntil(lock, state.changed, crt::kNoDeadline, [this] { return suspendCount_ == 0; });
}

void ThreadObject::MarkEnded(DWORD exitCode) {
  ended_ = true;
  exitCode_ = exitCode;
}

bool ThreadObject::IsSignaled() const { return ended_; }

}  // namespace win32::detail
