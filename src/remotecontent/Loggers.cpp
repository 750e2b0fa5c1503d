/*
 * Keeps a list of loggers and a queue of entries under one lock, so entries may be added and taken
 * on different threads; they leave in the order they came.
 */
#include "remotecontent/Loggers.h"

#include <utility>

namespace kdw::ui::logs {

bool Loggers::AddLogger(std::unique_ptr<Logger> logger) {
  if (logger == nullptr) {
    return false;
  }
  const std::scoped_lock hold(lock_);
  loggers_.push_back(std::move(logger));
  return true;
}

bool Loggers::HasLoggers() const {
  const std::scoped_lock hold(lock_);
  return !loggers_.empty();
}

void Loggers::Log(int32_t kind, const char16_t* text, const char16_t* label) {
  LogEntry entry{text, label, kind};
  const std::scoped_lock hold(lock_);
  // A full queue drops the new entry and keeps the older ones.
  if (queue_.size() < kQueueLimit) {
    queue_.push_back(std::move(entry));
  }
}

std::optional<LogEntry> Loggers::TakeEntry() {
  const std::scoped_lock hold(lock_);
  if (queue_.empty()) {
    return std::nullopt;
  }
  LogEntry entry = std::move(queue_.front());
  queue_.pop_front();
  return entry;
}

}  // namespace kdw::ui::logs
