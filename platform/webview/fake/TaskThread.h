#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "webview/CefTypes.h"

namespace webview::fake {

// The queue of one library thread: tasks in posting order, each once its time on the process clock has
// come. With a thread of its own it runs them there; the UI queue is run by whoever does the loop work.
class TaskThread {
 public:
  using Task = std::function<void()>;

  // `posted` runs on the posting thread after each task it posts (the UI queue wakes its thread with it).
  TaskThread(CefThreadId id, bool ownThread, std::function<void()> posted = nullptr);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // False once stopped.
  bool Post(Task task, uint64_t delayMs);
  // Runs the tasks due now on the calling thread (the UI queue); answers how many ran.
  size_t RunDue();
  // Nothing due and nothing running.
  bool Idle();
  // How long until the earliest task not due yet will be due; nothing when none waits for a later time.
  std::optional<uint64_t> UntilLaterTask();
  // Drops what is queued, refuses new tasks and joins the thread.
  void Stop();
  bool RunsHere() const;
  CefThreadId Id() const { return id_; }

 private:
  using Key = std::pair<uint64_t, uint64_t>;  // due tick, posting number

  void Loop();
  bool HasDueTask() const;
  bool TakeDueTask(Task& task);

  const CefThreadId id_;
  const std::function<void()> onPosted_;
  std::mutex mutex_;
  std::condition_variable_any signal_;
  std::map<Key, Task> tasks_;
  uint64_t posted_ = 0;
  bool stopping_ = false;
  bool running_ = false;
  std::thread thread_;
};

// Grows with every task posted to any queue: a check of all queues that sees it unchanged saw them at rest.
uint64_t PostsSoFar();

}  // namespace webview::fake
