#pragma once

// A first-in first-out queue of callables that several threads share. Closing it wakes every waiting
// taker for good: a closed queue hands out nothing more, so what is still queued is destroyed unrun.

#include <atomic>
#include <deque>
#include <functional>

#include "crt/Lock.h"

using Task = std::function<void()>;

class TaskQueue {
 public:
  void Push(Task task);
  bool TryPop(Task& task);
  // False once the queue is closed, whatever it still holds.
  bool WaitPop(Task& task);
  // Clears the flag only while the queue is empty, so a task pushed after an empty take keeps it set.
  void ClearIfEmpty(std::atomic<bool>& flag);
  void Close();

 private:
  crt::Mutex lock_;
  crt::ConditionVariable ready_;
  std::deque<Task> items_ ZM_GUARDED_BY(lock_);
  bool closed_ ZM_GUARDED_BY(lock_) = false;
};
