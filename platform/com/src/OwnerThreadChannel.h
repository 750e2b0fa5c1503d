#pragma once

// Runs calls on the thread that owns an accessible object, as the system delivers clients' calls on the
// server window's thread: a message-only window of that thread receives each call as a sent message, so
// the call runs while the thread pumps (or waits in a send of its own).

#include <functional>

#include "crt/WinTypes.h"

namespace com {

class OwnerThreadChannel {
 public:
  // The calling thread's channel, made on first use.
  static OwnerThreadChannel ForCurrentThread();

  DWORD Thread() const { return thread_; }
  // False when the owner thread's channel is gone (the thread ended); the call did not run.
  bool Run(const std::function<void()>& call) const;

 private:
  OwnerThreadChannel(HWND window, DWORD thread) : window_(window), thread_(thread) {}

  HWND window_;
  DWORD thread_;
};

}  // namespace com
