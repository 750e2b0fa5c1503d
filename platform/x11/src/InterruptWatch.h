#pragma once

// Ctrl-C and a polite kill (SIGINT, SIGTERM) end a program that shows its windows on a desktop as the end of
// the session does (SessionEnd.h), so the program leaves through its own exit path. The signal handler only
// writes a byte; a thread of its own ends the session.

#include <array>
#include <csignal>
#include <thread>

#include "crt/WinTypes.h"

namespace x11 {

class InterruptWatch {
 public:
  // Watches until destroyed; the handlers that were there before come back then. One watch at a time.
  explicit InterruptWatch(DWORD uiThread);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  void Run(DWORD uiThread);

  std::array<int, 2> pipe_{-1, -1};
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
  std::thread thread_;
};

}  // namespace x11
