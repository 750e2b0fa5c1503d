#pragma once

// Which process a message came from. At home a window procedure cannot tell; here the machine layer relays the
// messages of other processes through a thread of this one, and marks what that thread sends and posts, so a
// window that takes record pointers can refuse those that point into another process.

#include "crt/WinTypes.h"

namespace win32 {

// The process of the message the calling thread handles now: 0 when it came from this process (or there is
// none), else the id of the process it came from.
DWORD CurrentMessageSenderProcess();

// While it lives, the sends and posts of the calling thread count as made by `processId` (not 0).
class ScopedMessageSenderProcess {
 public:
  explicit ScopedMessageSenderProcess(DWORD processId);
  ~ScopedMessageSenderProcess();
  ScopedMessageSenderProcess(const ScopedMessageSenderProcess&) = delete;
  ScopedMessageSenderProcess& operator=(const ScopedMessageSenderProcess&) = delete;

 private:
  DWORD previous_;
};

}  // namespace win32
