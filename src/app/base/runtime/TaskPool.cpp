#include "app/base/runtime/TaskPool.h"

#include <utility>

#include "win32/MessageQueue.h"

TaskPool::~TaskPool() { StopWorkers(); }

void TaskPool::StopWorkers() {
  std::vector<std::unique_ptr<Worker>> stopping;
  {
    // Joined outside the lock: a running task may still post, which takes it.
    crt::MutexLock guard(workersLock_);
    workersStopped_ = true;
    stopping.swap(workers_);
  }
  for (auto& worker : stopping) {
    worker->Stop();
  }
  workerQueue_.Close();
  stopping.clear();
}

void TaskPool::PostToGui(Task task) {
  guiQueue_.Push(std::move(task));
  guiPending_ = true;
}

void TaskPool::PostToWorker(Task task) {
  EnsureWorker();
  workerQueue_.Push(std::move(task));
}

void TaskPool::RunOneGuiTask() {
  if (!guiPending_) {
    return;
  }
  Task task;
  if (!guiQueue_.TryPop(task)) {
    guiQueue_.ClearIfEmpty(guiPending_);
    return;
  }
  try {
    task();
  } catch (...) {
    // A failing task must not break the message loop that runs it.
  }
}

size_t TaskPool::WorkerCount() const {
  crt::MutexLock guard(workersLock_);
  return workers_.size();
}

bool TaskPool::EnsureWorker() {
  crt::MutexLock guard(workersLock_);
  if (workersStopped_) {
    return false;
  }
  for (const auto& worker : workers_) {
    if (!worker->IsBusy()) {
      return true;
    }
  }
  if (workers_.size() >= kMaxWorkers) {
    return false;
  }
  auto worker = std::make_unique<Worker>(workerQueue_);
  worker->Start();
  workers_.push_back(std::move(worker));
  return true;
}

BOOL PostGuiTask(TaskPool& pool, HWND trayWindow, Task task) {
  pool.PostToGui(std::move(task));
  // A null window would make the post a thread message of whichever thread posts.
  return trayWindow != nullptr && PostMessageW(trayWindow, WM_KICKIDLE, 0, 0);
}

void PostWorkerTask(TaskPool& pool, Task task) { pool.PostToWorker(std::move(task)); }
