#include "notify/core/UiPostQueue.h"

#include "crt/Lock.h"
#include "win32/MessageQueue.h"

UiPostQueue& UiPostQueue::Instance() {
  static UiPostQueue queue;
  return queue;
}

void UiPostQueue::Post(HWND window, int type, const std::any& payload) {
  // The post happens under the lock so that a taker on the window's thread never looks the id up before the
  // message is stored.
  crt::MutexLock guard(lock_);
  const uint32_t id = ++counter_;
  messages_[id] = std::make_shared<CMessage>(type, payload);
  if (!PostMessageW(window, WM_APP + 1, id, 0)) {
    TakeLocked(id);
  }
}

std::shared_ptr<CMessage> UiPostQueue::Take(uint32_t id) {
  crt::MutexLock guard(lock_);
  return TakeLocked(id);
}

std::shared_ptr<CMessage> UiPostQueue::TakeLocked(uint32_t id) {
  const auto found = messages_.find(id);
  if (found == messages_.end()) {
    return nullptr;
  }
  std::shared_ptr<CMessage> message = std::move(found->second);
  messages_.erase(found);
  return message;
}
