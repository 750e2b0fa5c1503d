#pragma once

// The thread's marks behind win32::CurrentMessageSenderProcess: the process it sends for, and the process of
// the message it handles.

#include "crt/WinTypes.h"

namespace win32::detail {

// The process the calling thread's sends and posts count as made by; 0 for this process.
DWORD ActingSenderProcess();

// Marks the message being handled on the calling thread as coming from `processId` while it lives.
class HandlingMessageFrom {
 public:
  explicit HandlingMessageFrom(DWORD processId);
  ~HandlingMessageFrom();
  HandlingMessageFrom(const HandlingMessageFrom&) = delete;
  HandlingMessageFrom& operator=(const HandlingMessageFrom&) = delete;

 private:
  DWORD previous_;
};

}  // namespace win32::detail
