#pragma once

// The process-wide queue through which other threads hand messages to the UI thread: the sender queues a
// message and announces its id with a posted window message; the window takes it by that id.

#include <any>
#include <cstdint>
#include <map>
#include <memory>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "notify/core/CMessage.h"

class UiPostQueue {
 public:
  // Made on first use.
  static UiPostQueue& Instance();

  UiPostQueue() = default;
  UiPostQueue(const UiPostQueue&) = delete;
  UiPostQueue& operator=(const UiPostQueue&) = delete;

  // Keeps a copy of the payload under a fresh id and posts WM_APP+1 with that id to the window; when the post
  // fails nobody will ever take the message, so it is dropped at once. The caller's payload stays its own.
  void Post(HWND window, int type, const std::any& payload);
  // Removes and answers the message with that id; empty when there is none.
  std::shared_ptr<CMessage> Take(uint32_t id);

 private:
  std::shared_ptr<CMessage> TakeLocked(uint32_t id) ZM_REQUIRES(lock_);

  crt::Mutex lock_;
  std::map<uint32_t, std::shared_ptr<CMessage>> messages_ ZM_GUARDED_BY(lock_);
  uint32_t counter_ ZM_GUARDED_BY(lock_) = 0;
};
