#pragma once

// The application's two task queues: UI tasks, run one at a time by the UI thread's pump and idle handler,
// and worker tasks, run by background workers started on demand, at most eight.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/base/runtime/TaskQueue.h"
#include "app/base/runtime/Worker.h"
#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"

class TaskPool {
 public:
  TaskPool() = default;
  // Stops the workers as StopWorkers does; UI tasks still queued are destroyed unrun.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void PostToGui(Task task);
  // Throws the thread library's resource error, leaving the task unqueued, when a needed worker cannot start.
  void PostToWorker(Task task);
  // UI thread only.
  void RunOneGuiTask();
  // Lets each worker finish its current task and joins it; worker tasks still queued, and those posted from
  // now on, are never run. The owner calls it before it lets go of what worker tasks use.
  void StopWorkers() ZM_EXCLUDES(workersLock_);
  size_t WorkerCount() const ZM_EXCLUDES(workersLock_);

 private:
  bool EnsureWorker() ZM_EXCLUDES(workersLock_);

  static constexpr uint32_t kMaxWorkers = 8;

  TaskQueue guiQueue_;
  TaskQueue workerQueue_;
  // Posters on several threads may add workers at once.
  mutable crt::Mutex workersLock_;
  std::vector<std::unique_ptr<Worker>> workers_ ZM_GUARDED_BY(workersLock_);
  bool workersStopped_ ZM_GUARDED_BY(workersLock_) = false;
  std::atomic<bool> guiPending_ = false;
};

// Queues the task for the UI thread and wakes that thread through its tray window; without a tray window the
// post fails and the task waits for the next idle call.
BOOL PostGuiTask(TaskPool& pool, HWND trayWindow, Task task);
void PostWorkerTask(TaskPool& pool, Task task);
