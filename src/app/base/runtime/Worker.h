#pragma once

// One background thread of the task pool: it takes worker tasks one after the other until the pool stops
// it. Its flags are read by other threads without a lock.

#include <atomic>
#include <memory>
#include <thread>

class TaskQueue;

class Worker {
 public:
  explicit Worker(TaskQueue& queue) : queue_(queue) {}
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Throws the thread library's resource error when no thread can be started.
  void Start();
  bool IsBusy() const { return busy_; }
  // Lets the thread end after its current task; the queue must be closed for a waiting thread to notice.
  void Stop() { stop_ = true; }

 private:
  void Run();

  TaskQueue& queue_;
  std::atomic<bool> busy_ = false;
  std::atomic<bool> stop_ = false;
  std::unique_ptr<std::thread> thread_;
};
