#pragma once

// The calling thread's queue served or emptied at once, for tests: nothing waits, so a test never hangs
// on a message that does not come.

#include "win32/MessageQueue.h"
#include "win32/WindowSystemHooks.h"

namespace win32::testing {

// Dispatches what the queue holds now (posted messages, input, due timers) and what dispatching adds;
// with translateKeys, key messages also make their character messages, as a program's pump does.
inline void DispatchPending(bool translateKeys = false) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (translateKeys) {
      TranslateMessage(&message);
    }
    DispatchMessageW(&message);
  }
}

// Dispatches what is pending, then what comes once the thread has run out of messages, as a pump that waits
// has it before it waits (a post asked for then, what the idle hook queues).
inline void DispatchPendingAndIdle() {
  DispatchPending();
  RunOutOfMessages();
  DispatchPending();
}

// Drops what the queue holds, so that messages left for windows of one test do not reach the next.
inline void DiscardPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace win32::testing
