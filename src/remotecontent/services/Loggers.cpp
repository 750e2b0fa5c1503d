/*
 * Queues usage entries from producers and hands them to the loggers on one worker thread. Log puts
 * an entry at the back of the queue and wakes the worker; Serve takes the front entry and offers
 * it, or sleeps when there is nothing to take. The queue, the hold, the thread handle and the
 * logger list are guarded by lock_, while the atomic stop flag is also read without it.
 * StartWorker has to come before Log, since an entry logged with no worker is dropped.
 */
#include "remotecontent/services/Loggers.h"

#include <utility>

#include "crt/Lock.h"

namespace kdw::ui::logs {

Loggers::~Loggers() {
  StopWorker();
  crt::MutexLock hold(lock_);
  for (std::unique_ptr<Logger>& logger : loggers_) {
    logger.reset();
  }
  loggers_.clear();
}

bool Loggers::AddLogger(std::unique_ptr<Logger> logger) {
  if (logger == nullptr) {
    return false;
  }
  crt::MutexLock hold(lock_);
  loggers_.push_back(std::move(logger));
  return true;
}

bool Loggers::HasLoggers() const {
  crt::MutexLock hold(lock_);
  return !loggers_.empty();
}

void Loggers::Log(int32_t kind, const char16_t* text, const char16_t* label) {
  LogEntry entry{text, label, kind};
  {
    crt::MutexLock hold(lock_);
    if (stopping_ || !worker_.joinable() || queue_.size() >= kQueueLimit) {
      return;
    }
    queue_.push_back(std::move(entry));
  }
  wake_.NotifyOne();
}

bool Loggers::StartWorker() {
  crt::MutexLock hold(lock_);
  if (worker_.joinable()) {
    return false;
  }
  stopping_ = false;
  worker_ = std::thread(&Loggers::WorkerThread, this);
  return true;
}

bool Loggers::WorkerRunning() const {
  crt::MutexLock hold(lock_);
  return worker_.joinable();
}

void Loggers::HoldOffers(uint64_t deadline) {
  crt::MutexLock hold(lock_);
  held_ = true;
  heldUntil_ = deadline;
}

void Loggers::ReleaseOffers() {
  {
    crt::MutexLock hold(lock_);
    if (!held_) {
      return;
    }
    held_ = false;
  }
  wake_.NotifyOne();
}

void Loggers::StopWorker() {
  std::thread worker;
  {
    crt::MutexLock hold(lock_);
    stopping_ = true;
    // Moving the handle out lets the join below run without lock_, which the worker needs to
    // finish its step. It also leaves worker_ not joinable, so a second stop finds nothing to
    // join.
    worker = std::move(worker_);
  }
  wake_.NotifyAll();
  InterruptLoggers();
  if (worker.joinable()) {
    worker.join();
  }
  crt::MutexLock hold(lock_);
  queue_.clear();
}

// The loggers outlive this call: only the destructor removes them, after the worker has ended.
void Loggers::InterruptLoggers() {
  for (size_t index = 0; Logger* logger = LoggerAt(index); ++index) {
    logger->Interrupt();
  }
}

uint32_t Loggers::WorkerThread(Loggers* loggers) {
  if (loggers == nullptr) {
    return 1;
  }
  loggers->Serve();
  return 0;
}

void Loggers::Serve() {
  while (!stopping_) {
    if (const std::optional<LogEntry> entry = TakeEntry()) {
      // A stop may come between taking the entry and offering it; the entry is then discarded.
      if (!stopping_) {
        Offer(*entry);
      }
    } else {
      WaitForEntry();
    }
  }
}

std::optional<LogEntry> Loggers::TakeEntry() {
  crt::MutexLock hold(lock_);
  if (held_ || queue_.empty()) {
    return std::nullopt;
  }
  LogEntry entry = std::move(queue_.front());
  queue_.pop_front();
  return entry;
}

void Loggers::WaitForEntry() {
  crt::MutexLock hold(lock_);
  if (held_) {
    // False means the deadline passed with the hold still on, so the worker lifts it itself.
    // Otherwise a release or a stop ended the wait, and Serve looks at the state again.
    if (!wake_.WaitUntil(lock_, heldUntil_, [this]() ZM_REQUIRES(lock_) { return stopping_ || !held_; })) {
      held_ = false;
    }
    return;
  }
  // A hold set during this wait is noticed once an entry arrives: TakeEntry then yields nothing,
  // and the next wait follows the deadline.
  wake_.Wait(lock_, [this]() ZM_REQUIRES(lock_) { return stopping_ || !queue_.empty(); });
}

// The list is read afresh at each step and no lock is held while a logger runs, so a slow logger holds up
// neither the producers nor a logger added meanwhile.
void Loggers::Offer(const LogEntry& entry) {
  for (size_t index = 0; Logger* logger = LoggerAt(index); ++index) {
    if (logger->Accepts(entry)) {
      logger->Log(entry.kind, entry.text.c_str());
    }
    if (stopping_) {
      return;
    }
  }
}

Logger* Loggers::LoggerAt(size_t index) const {
  crt::MutexLock hold(lock_);
  return index < loggers_.size() ? loggers_[index].get() : nullptr;
}

}  // namespace kdw::ui::logs
