#include "TransferWatchdog.h"

#include <algorithm>

namespace suite::http {
namespace {

// A limit too far off to reach is no limit rather than a tick that wrapped round to the past.
uint64_t TickAfter(uint64_t start, uint64_t milliseconds) {
  return milliseconds < crt::kNoDeadline - start ? start + milliseconds : crt::kNoDeadline;
}

uint64_t Milliseconds(std::chrono::milliseconds limit) {
  return static_cast<uint64_t>(std::max<int64_t>(limit.count(), 0));
}

}  // namespace

TransferWatchdog::TransferWatchdog(std::chrono::milliseconds stall, std::chrono::milliseconds deadline,
                                   std::function<void()> expire)
    : clock_(crt::CurrentClock()),
      stall_(Milliseconds(stall)),
      end_(deadline.count() > 0 ? TickAfter(clock_.TickCount(), Milliseconds(deadline)) : crt::kNoDeadline),
      expire_(std::move(expire)),
      lastHeard_(clock_.TickCount()),
      thread_([this] { Watch(); }) {}

TransferWatchdog::~TransferWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

bool TransferWatchdog::NoteProgress() {
  const uint64_t now = clock_.TickCount();
  if (now >= end_) {
    expired_ = true;
    return false;
  }
  lastHeard_ = now;
  return true;
}

uint64_t TransferWatchdog::Due() const { return stall_ == 0 ? end_ : std::min(TickAfter(lastHeard_, stall_), end_); }

void TransferWatchdog::Watch() {
  std::unique_lock lock(mutex_);
  // Each wake-up looks again: progress since the wait began moves the stall's end further out.
  while (!clock_.WaitUntil(lock, stop_, Due(), [this] { return stopping_; })) {
    if (clock_.TickCount() >= Due()) {
      expired_ = true;
      expire_();
      return;
    }
  }
}

}  // namespace suite::http
