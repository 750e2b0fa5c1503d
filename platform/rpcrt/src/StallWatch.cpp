#include "StallWatch.h"

#include "crt/Clock.h"

namespace rpcrt {

StallWatch::StallWatch(ConnectionSet& connections, uint64_t timeout)
    : connections_(connections), timeout_(timeout), thread_([this] { Run(); }) {}

StallWatch::~StallWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  signal_.notify_all();
  thread_.join();
}

void StallWatch::FrameStalled() {
  {
    std::lock_guard lock(mutex_);
    stalled_ = true;
  }
  signal_.notify_all();
}

void StallWatch::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Cleared before the look, so that a frame stalling meanwhile wakes the wait below.
    stalled_ = false;
    crt::Clock& clock = crt::CurrentClock();
    // The connection set is not looked at under this lock: its lock is held while connection threads are
    // joined, and those threads take this lock to report a stall.
    lock.unlock();
    const uint64_t earliest = connections_.ShutdownStalled(clock.TickCount(), timeout_);
    lock.lock();
    const uint64_t deadline = earliest == crt::kNoDeadline ? crt::kNoDeadline : earliest + timeout_;
    clock.WaitUntil(lock, signal_, deadline, [this] { return stopping_ || stalled_; });
  }
}

}  // namespace rpcrt
