/*
 * Runs one shredding job at a time on a thread of its own; a start during a job gets ERROR_BUSY,
 * and Cancel, also called on destruction, waits for the thread to end.
 */
#include "enginesim/shredder/Shredder.h"

#include <utility>

#include "ShredRun.h"
#include "crt/ErrorCodes.h"

namespace enginesim::shredder {

Shredder::Shredder(ShredderReports& reports, WriteObserver observer)
    : reports_(reports), observer_(std::move(observer)) {}

Shredder::~Shredder() { Cancel(); }

DWORD Shredder::Start(ShredJob job) {
  std::lock_guard lock(mutex_);
  if (running_) {
    return ERROR_BUSY;
  }
  if (thread_.joinable()) {
    thread_.join();  // the last job has ended and is only telling so
  }
  running_ = true;
  thread_ = std::jthread([this, job = std::move(job)](std::stop_token stop) {
    const bool succeeded = ShredRun(reports_, observer_, stop).Run(job);
    // Cleared before OnEnd, so another thread that hears of the end can start the next job at
    // once.
    running_ = false;
    reports_.OnEnd(succeeded);
  });
  return ERROR_SUCCESS;
}

void Shredder::Cancel() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

}  // namespace enginesim::shredder
