#include "remotecontent/services/Loggers.h"

#include <functional>
#include <utility>

#include "crt/Lock.h"

namespace kdw::ui::logs {

Loggers::~Loggers() { StopWorker(); }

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
    if (stopping_ || queue_.size() >= kQueueLimit) {
      return;
    }
    queue_.push_back(std::move(entry));
  }
  wake_.NotifyOne();
}

std::optional<LogEntry> Loggers::TakeEntry() {
  crt::MutexLock hold(lock_);
  if (queue_.empty()) {
    return std::nullopt;
  }
  LogEntry entry = std::move(queue_.front());
  queue_.pop_front();
  return entry;
}

bool Loggers::StartWorker() {
  crt::MutexLock hold(lock_);
  if (worker_.joinable()) {
    return false;
  }
  stopping_ = false;
  worker_ = std::thread(&Loggers::WorkerThread, std::ref(*this));
  return true;
}

bool Loggers::WorkerRunning() const {
  crt::MutexLock hold(lock_);
  return worker_.joinable();
}

void Loggers::StopWorker() {
  std::thread worker;
  {
    crt::MutexLock hold(lock_);
    stopping_ = true;
    queue_.clear();
    worker = std::move(worker_);
  }
  wake_.NotifyAll();
  if (worker.joinable()) {
    worker.join();
  }
}

void Loggers::WorkerThread(Loggers& loggers) {
  while (std::optional<LogEntry> entry = loggers.WaitForEntry()) {
    for (Logger* logger : loggers.CurrentLoggers()) {
      if (logger->Accepts(*entry)) {
        logger->Log(entry->kind, entry->text.c_str());
      }
    }
  }
}

std::optional<LogEntry> Loggers::WaitForEntry() {
  crt::MutexLock hold(lock_);
  wake_.Wait(lock_, [this]() ZM_REQUIRES(lock_) { return stopping_ || !queue_.empty(); });
  if (stopping_) {
    return std::nullopt;
  }
  LogEntry entry = std::move(queue_.front());
  queue_.pop_front();
  return entry;
}

// Loggers are only ever added, so the pointers outlive the call; offering outside the lock keeps a slow logger
// from holding up the producers.
std::vector<Logger*> Loggers::CurrentLoggers() const {
  crt::MutexLock hold(lock_);
  std::vector<Logger*> current;
  current.reserve(loggers_.size());
  for (const std::unique_ptr<Logger>& logger : loggers_) {
    current.push_back(logger.get());
  }
  return current;
}

}  // namespace kdw::ui::logs
