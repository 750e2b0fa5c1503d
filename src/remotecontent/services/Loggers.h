#pragma once

// The usage-tracking logger list: producers on any thread queue entries, the list's worker takes them off in
// order of arrival and offers each to the loggers. The queue is bounded, so a producer never waits for room.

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
  // Stops the worker, so no logger is called after its list is gone.
  virtual ~Loggers();
  Loggers(const Loggers&) = delete;
  Loggers& operator=(const Loggers&) = delete;

  // Takes the logger; a null one is refused.
  bool AddLogger(std::unique_ptr<Logger> logger);
  bool HasLoggers() const;
  // Neither text may be null. Dropped when the queue is full.
  void Log(int32_t kind, const char16_t* text, const char16_t* label);
  // The oldest queued entry, for the worker.
  std::optional<LogEntry> TakeEntry();

  // Clears the stop flag and starts the worker; false when it already runs.
  bool StartWorker();
  bool WorkerRunning() const;
  // Raises the stop flag, wakes the worker and waits for it; entries still queued are dropped.
  void StopWorker();
  // The worker's procedure: until the stop flag rises, offers each queued entry to every logger that accepts it.
  static void WorkerThread(Loggers& loggers);

 private:
  std::optional<LogEntry> WaitForEntry();
  std::vector<Logger*> CurrentLoggers() const;

  mutable crt::Mutex lock_;
  crt::ConditionVariable wake_;
  bool stopping_ ZM_GUARDED_BY(lock_) = false;
  std::thread worker_ ZM_GUARDED_BY(lock_);
  std::deque<LogEntry> queue_ ZM_GUARDED_BY(lock_);
  std::vector<std::unique_ptr<Logger>> loggers_ ZM_GUARDED_BY(lock_);
};

}  // namespace kdw::ui::logs
