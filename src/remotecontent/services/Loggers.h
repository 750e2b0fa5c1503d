#pragma once

// The usage-tracking logger list: producers on any thread queue entries while its worker runs; the worker takes
// them off in order of arrival and offers each to the loggers in the order they were added. The queue is
// bounded, so a producer never waits for room.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "crt/Lock.h"
#include "remotecontent/services/Logger.h"

namespace kdw::ui::logs {

class Loggers {
 public:
  static constexpr size_t kQueueLimit = 1000;

  Loggers() = default;
  // Stops the worker first, so no logger is called and no entry touched after they are freed; entries still
  // queued are freed unoffered, then the loggers in the order they were added.
  virtual ~Loggers();
  Loggers(const Loggers&) = delete;
  Loggers& operator=(const Loggers&) = delete;

  // Takes the logger; a null one is refused. Safe while the worker runs: it reads the list afresh at each step.
  bool AddLogger(std::unique_ptr<Logger> logger);
  bool HasLoggers() const;
  // Neither text may be null. Dropped unless the worker runs, while stopping, and when the queue is full.
  void Log(int32_t kind, const char16_t* text, const char16_t* label);

  // Clears the stop flag and starts the worker; false when it already runs.
  bool StartWorker();
  bool WorkerRunning() const;
  // Until ReleaseOffers or the clock's tick `deadline`, the worker keeps what is logged and offers nothing: the
  // first request loads the HTTP library, whose load holds the process's library loader, and the user
  // interface starting meanwhile would wait on it.
  void HoldOffers(uint64_t deadline);
  // Lets the worker offer what it kept and what comes after; nothing when not held.
  void ReleaseOffers();
  // Raises the stop flag, wakes the worker, interrupts a logger it may be waiting in, and joins it; entries
  // still queued are then freed unoffered.
  void StopWorker();
  // The worker's procedure: 1 without a list; otherwise 0 once the stop flag rises.
  static uint32_t WorkerThread(Loggers* loggers);

 private:
  void Serve();
  std::optional<LogEntry> TakeEntry();
  void WaitForEntry();
  void Offer(const LogEntry& entry);
  Logger* LoggerAt(size_t index) const;
  void InterruptLoggers();

  mutable crt::Mutex lock_;
  crt::ConditionVariable wake_;
  // Read by the worker between steps without the lock.
  std::atomic<bool> stopping_ = false;
  std::thread worker_ ZM_GUARDED_BY(lock_);
  std::deque<LogEntry> queue_ ZM_GUARDED_BY(lock_);
  bool held_ ZM_GUARDED_BY(lock_) = false;
  uint64_t heldUntil_ ZM_GUARDED_BY(lock_) = 0;
  std::vector<std::unique_ptr<Logger>> loggers_ ZM_GUARDED_BY(lock_);
};

}  // namespace kdw::ui::logs
