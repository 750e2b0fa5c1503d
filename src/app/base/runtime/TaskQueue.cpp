#include "app/base/runtime/TaskQueue.h"

void TaskQueue::Push(Task task) {
  std::lock_guard guard(lock_);
  items_.push_back(std::move(task));
  ready_.notify_one();
}

bool TaskQueue::TryPop(Task& task) {
  std::lock_guard guard(lock_);
  if (items_.empty()) {
    return false;
  }
  task = std::move(items_.front());
  items_.pop_front();
  return true;
}

bool TaskQueue::WaitPop(Task& task) {
  std::unique_lock guard(lock_);
  ready_.wait(guard, [this] { return closed_ || !items_.empty(); });
  if (closed_) {
    return false;
  }
  task = std::move(items_.front());
  items_.pop_front();
  return true;
}

void TaskQueue::ClearIfEmpty(std::atomic<bool>& flag) {
  std::lock_guard guard(lock_);
  if (items_.empty()) {
    flag = false;
  }
}

void TaskQueue::Close() {
  std::lock_guard guard(lock_);
  closed_ = true;
  ready_.notify_all();
}
