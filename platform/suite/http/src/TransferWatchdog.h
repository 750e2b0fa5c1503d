#pragma once

// Ends a transfer that hears nothing from its peer for the stall time or outlives its deadline. It waits
// on the process's clock, on a thread of its own, so that a test's manual clock says when time is up.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "crt/Clock.h"

namespace suite::http {

class TransferWatchdog {
 public:
  // Zero leaves that limit out. `expire` runs once, on the watchdog's thread, when a limit is reached.
  TransferWatchdog(std::chrono::milliseconds stall, std::chrono::milliseconds deadline, std::function<void()> expire);
  ~TransferWatchdog();
  TransferWatchdog(const TransferWatchdog&) = delete;
  TransferWatchdog& operator=(const TransferWatchdog&) = delete;

  // From the transfer's thread: the peer was heard from, the stall time starts again. False once the
  // deadline has passed, so that a transfer which never stalls ends at its next piece.
  bool NoteProgress();
  bool Expired() const { return expired_; }

 private:
  void Watch();
  uint64_t Due() const;

  crt::Clock& clock_;
  const uint64_t stall_;
  const uint64_t end_;
  const std::function<void()> expire_;
  std::atomic<uint64_t> lastHeard_;
  std::atomic<bool> expired_{false};
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace suite::http
