#pragma once

// The process-wide queue through which other threads hand messages to the UI thread: the sender queues a
// message and announces its id with a posted window message; the window takes it by that id.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "notify/CMessage.h"

class UiPostQueue {
 public:
  // Made on first use.
  static UiPostQueue& Instance();

  UiPostQueue() = default;
  UiPostQueue(const UiPostQueue&) = delete;
  UiPostQueue& operator=(const UiPostQueue&) = delete;

  // The id the message is kept under.
  uint32_t Put(std::shared_ptr<CMessage> message);
  // Removes and answers the message with that id; empty when there is none.
  std::shared_ptr<CMessage> Take(uint32_t id);

 private:
  std::mutex lock_;
  std::map<uint32_t, std::shared_ptr<CMessage>> messages_;
  uint32_t counter_ = 0;
};
