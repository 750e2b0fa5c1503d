#pragma once

// Ctrl-C and a polite kill (SIGINT, SIGTERM) end a program that shows its windows on a desktop as the end of
// the session does (SessionEnd.h), so the program leaves through its own exit path; so does a display that went
// away. The signal handler and the X event thread only write a byte; a thread of its own ends the session, so
// neither waits for the UI thread.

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

  // The display is gone: the session ends, and the program quits even when a window asked to stay, as it
  // cannot be shown any more. Returns at once; from any thread.
  void DisplayLost();

 private:
  void Run();

  DWORD uiThread_;
  std::array<int, 2> pipe_{-1, -1};
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
  std::thread thread_;
};

}  // namespace x11
