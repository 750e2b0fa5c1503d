#pragma once

// A worker thread that lives as long as the process: the holder is made empty on first use, and at exit it asks
// the worker to stop and waits for it.

#include <atomic>
#include <functional>
#include <thread>

#include "crt/Lock.h"

class WorkerHolder {
 public:
  using Work = std::function<void(const std::atomic<bool>& stop)>;

  static WorkerHolder& Instance();

  WorkerHolder() = default;
  WorkerHolder(const WorkerHolder&) = delete;
  WorkerHolder& operator=(const WorkerHolder&) = delete;
  ~WorkerHolder();

  // Runs work on the held thread; false when a worker is held already. The work should return soon after stop
  // turns true.
  bool Start(Work work);

 private:
  crt::Mutex lock_;
  std::atomic<bool> stop_ = false;
  std::thread worker_ ZM_GUARDED_BY(lock_);
};
