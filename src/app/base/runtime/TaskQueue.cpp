/*
 * One lock guards both the tasks and the closed flag, and a condition variable tied to that lock
 * lets WaitPop sleep until Push or Close changes either.
 */
#include "app/base/runtime/TaskQueue.h"

#include "crt/Lock.h"

void TaskQueue::Push(Task task) {
  crt::MutexLock guard(lock_);
  items_.push_back(std::move(task));
  ready_.NotifyOne();
}

bool TaskQueue::TryPop(Task& task) {
  crt::MutexLock guard(lock_);
  if (items_.empty()) {
    return false;
  }
  task = std::move(items_.front());
  items_.pop_front();
  return true;
}

bool TaskQueue::WaitPop(Task& task) {
  crt::MutexLock guard(lock_);
  // Tested again under the lock after each wake, because another taker may have emptied the queue
  // first.
  ready_.Wait(lock_, [this]() ZM_REQUIRES(lock_) { return closed_ || !items_.empty(); });
  if (closed_) {
    return false;
  }
  task = std::move(items_.front());
  items_.pop_front();
  return true;
}

// Push takes the same lock, so a poster that pushes first and sets its flag afterwards cannot have
// it cleared while its task waits.
void TaskQueue::ClearIfEmpty(std::atomic<bool>& flag) {
  crt::MutexLock guard(lock_);
  if (items_.empty()) {
    flag = false;
  }
}

void TaskQueue::Close() {
  crt::MutexLock guard(lock_);
  closed_ = true;
  ready_.NotifyAll();
}
