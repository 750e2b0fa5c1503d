/*
 * Holds one thread for a function-local static, whose destructor at exit raises the stop flag and
 * joins.
 */
#include "app/base/runtime/WorkerHolder.h"

#include <utility>

#include "crt/Lock.h"

WorkerHolder& WorkerHolder::Instance() {
  static WorkerHolder holder;
  return holder;
}

WorkerHolder::~WorkerHolder() {
  // Must come before the join, which would otherwise wait for work that was never told to stop.
  stop_ = true;
  if (worker_.joinable()) {
    worker_.join();
  }
}

bool WorkerHolder::Start(Work work) {
  crt::MutexLock guard(lock_);
  // A thread that has finished stays joinable until it is joined, so a holder accepts one worker
  // in its lifetime.
  if (worker_.joinable() || !work) {
    return false;
  }
  worker_ = std::thread([this, work = std::move(work)] { work(stop_); });
  return true;
}
