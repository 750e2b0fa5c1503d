#include "ConnectionWatch.h"

#include <algorithm>

#include "crt/Clock.h"

namespace rpcrt {

ConnectionWatch::ConnectionWatch(ConnectionSet& connections, uint64_t stallTimeout, uint64_t idleTimeout)
    : connections_(connections), stallTimeout_(stallTimeout), idleTimeout_(idleTimeout), thread_([this] { Run(); }) {}

ConnectionWatch::~ConnectionWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  signal_.notify_all();
  thread_.join();
}

void ConnectionWatch::LookAgain() {
  {
    std::lock_guard lock(mutex_);
    lookAgain_ = true;
  }
  signal_.notify_all();
}

void ConnectionWatch::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Cleared before the look, so that a change meanwhile wakes the wait below.
    lookAgain_ = false;
    crt::Clock& clock = crt::CurrentClock();
    // The connection set is not looked at under this lock: its lock is held while connection threads are
    // joined, and those threads take this lock to report a stall.
    lock.unlock();
    const uint64_t deadline = EndExpired(clock.TickCount());
    lock.lock();
    clock.WaitUntil(lock, signal_, deadline, [this] { return stopping_ || lookAgain_; });
  }
}

uint64_t ConnectionWatch::EndExpired(uint64_t now) {
  const uint64_t stalledSince = connections_.ShutdownStalled(now, stallTimeout_);
  const uint64_t stallDeadline = stalledSince == crt::kNoDeadline ? crt::kNoDeadline : stalledSince + stallTimeout_;
  return std::min(stallDeadline, connections_.EndIdle(now, idleTimeout_));
}

}  // namespace rpcrt
