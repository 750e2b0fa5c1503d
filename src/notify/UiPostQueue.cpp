/*
 * Keeps messages in a map under a running number, with one lock guarding both.
 */
#include "notify/UiPostQueue.h"

UiPostQueue& UiPostQueue::Instance() {
  static UiPostQueue queue;
  return queue;
}

uint32_t UiPostQueue::Put(std::shared_ptr<CMessage> message) {
  std::lock_guard guard(lock_);
  // Counted up before use, so the first id is 1.
  const uint32_t id = ++counter_;
  messages_[id] = std::move(message);
  return id;
}

std::shared_ptr<CMessage> UiPostQueue::Take(uint32_t id) {
  std::lock_guard guard(lock_);
  const auto found = messages_.find(id);
  if (found == messages_.end()) {
    return nullptr;
  }
  // Moved out first, because the erase destroys the entry.
  std::shared_ptr<CMessage> message = std::move(found->second);
  messages_.erase(found);
  return message;
}
