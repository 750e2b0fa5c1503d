#include "app/base/runtime/Worker.h"

#include "app/base/runtime/TaskQueue.h"

Worker::~Worker() {
  if (thread_) {
    thread_->join();
  }
}

void Worker::Start() {
  thread_ = std::make_unique<std::thread>([this] { Run(); });
}

void Worker::Run() {
  while (!stop_) {
    Task task;
    if (!queue_.WaitPop(task)) {
      return;
    }
    busy_ = true;
    try {
      task();
    } catch (...) {
      // A failing task must not end the worker: the next task still needs it.
    }
    busy_ = false;
    task = nullptr;
  }
}
