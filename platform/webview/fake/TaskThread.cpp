/*
 * Queues functions under a due time and runs them one at a time, either on a thread of the queue's
 * own in Loop() or on the caller's thread in RunDue(). Both take a task under the mutex and run it
 * with the mutex released, so a task may post to its own queue. The running flag covers the gap
 * between taking and finishing, which lets Idle() answer for work no longer in the map. Stop()
 * ends either way of running.
 */
#include "TaskThread.h"

#include <atomic>
#include <utility>

#include "crt/Clock.h"

namespace webview::fake {
namespace {

// The queue whose tasks this thread is running, which is what RunsHere() compares with.
thread_local const TaskThread* currentThread = nullptr;
std::atomic<uint64_t> postsSoFar{0};

}  // namespace

TaskThread::TaskThread(CefThreadId id, bool ownThread, std::function<void()> posted)
    : id_(id), onPosted_(std::move(posted)) {
  if (ownThread) {
    // Started in the constructor's body, when all members that Loop() uses have been built.
    thread_ = std::thread([this] { Loop(); });
  }
}

TaskThread::~TaskThread() { Stop(); }

bool TaskThread::Post(Task task, uint64_t delayMs) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return false;
    }
    // The third task posted at tick 1000 with a delay of 50 gets the key {1050, 2}. The posting
    // number makes each key unique, so emplace never drops a task that is due at the same tick as
    // another.
    tasks_.emplace(Key{crt::CurrentClock().TickCount() + delayMs, posted_++}, std::move(task));
    postsSoFar.fetch_add(1, std::memory_order_acq_rel);
  }
  signal_.notify_all();
  // Called with the mutex released, so the callback may use this queue itself.
  if (onPosted_) {
    onPosted_();
  }
  return true;
}

bool TaskThread::HasDueTask() const {
  if (tasks_.empty()) {
    return false;
  }
  const uint64_t now = crt::CurrentClock().TickCount();
  for (const auto& entry : tasks_) {
    if (entry.first.first <= now) {
      return true;
    }
  }
  return false;
}

// The earliest posted among the due tasks: a delayed task never overtakes an earlier one due with it.
bool TaskThread::TakeDueTask(Task& task) {
  const uint64_t now = crt::CurrentClock().TickCount();
  auto chosen = tasks_.end();
  for (auto entry = tasks_.begin(); entry != tasks_.end(); ++entry) {
    // At tick 100, with {90, 5} and {100, 2} both due, the second is taken because it was posted
    // first.
    if (entry->first.first <= now && (chosen == tasks_.end() || entry->first.second < chosen->first.second)) {
      chosen = entry;
    }
  }
  if (chosen == tasks_.end()) {
    return false;
  }
  task = std::move(chosen->second);
  tasks_.erase(chosen);
  // Set under the lock that removed the task, so Idle() cannot see an empty map before the task
  // has run.
  running_ = true;
  return true;
}

size_t TaskThread::RunDue() {
  size_t ran = 0;
  // The previous value is put back at the end, so a task of one queue may run another queue's due
  // work.
  const TaskThread* outer = std::exchange(currentThread, this);
  for (Task task;;) {
    {
      std::lock_guard lock(mutex_);
      running_ = false;
      if (stopping_ || !TakeDueTask(task)) {
        break;
      }
    }
    task();
    // What the task captured is destroyed outside the lock, since a destructor there may post
    // again.
    task = nullptr;
    ++ran;
  }
  currentThread = outer;
  signal_.notify_all();
  return ran;
}

void TaskThread::Loop() {
  currentThread = this;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const uint64_t deadline = tasks_.empty() ? crt::kNoDeadline : tasks_.begin()->first.first;
    // An earlier task posted meanwhile ends the wait too, so that it is not held up to the old deadline.
    crt::CurrentClock().WaitUntil(lock, signal_, deadline, [this, deadline] {
      return stopping_ || HasDueTask() || (!tasks_.empty() && tasks_.begin()->first.first < deadline);
    });
    Task task;
    if (stopping_ || !TakeDueTask(task)) {
      continue;
    }
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
    running_ = false;
    signal_.notify_all();
  }
}

std::optional<uint64_t> TaskThread::UntilLaterTask() {
  std::lock_guard lock(mutex_);
  const uint64_t now = crt::CurrentClock().TickCount();
  std::optional<uint64_t> earliest;
  for (const auto& entry : tasks_) {
    if (entry.first.first > now && (!earliest || entry.first.first < *earliest)) {
      earliest = entry.first.first;
    }
  }
  if (!earliest) {
    return std::nullopt;
  }
  return *earliest - now;
}

bool TaskThread::Idle() {
  std::lock_guard lock(mutex_);
  return !running_ && !HasDueTask();
}

void TaskThread::Stop() {
  // The dropped tasks are destroyed on return, after the lock is released, so a captured object
  // whose destructor calls Post() gets false instead of a deadlock.
  std::map<Key, Task> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  signal_.notify_all();
  // A thread cannot join itself: called from one of its own tasks, this only makes Loop() end
  // after that task.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
    thread_.join();
  }
}

bool TaskThread::RunsHere() const { return currentThread == this; }

uint64_t PostsSoFar() { return postsSoFar.load(std::memory_order_acquire); }

}  // namespace webview::fake
