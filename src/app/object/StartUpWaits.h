#pragma once

// The pauses of the start-up's worker tasks (the offers' ten minutes, the outro's wait for the resolver, the
// push-pin answer). They end early once the application stops them, so no worker outlives the application
// waiting for time that a stopped clock never brings.

#include "crt/WinTypes.h"

class StartUpWaits {
 public:
  StartUpWaits();
  // Stops the pauses and lets go of the event.
  ~StartUpWaits();
  StartUpWaits(const StartUpWaits&) = delete;
  StartUpWaits& operator=(const StartUpWaits&) = delete;

  // True when the time passed; false when stopped.
  bool Pause(DWORD milliseconds) const;
  // WAIT_OBJECT_0 when the object was signalled, WAIT_TIMEOUT, or WAIT_ABANDONED when stopped.
  DWORD WaitFor(HANDLE object, DWORD milliseconds) const;
  void Stop() const;

 private:
  HANDLE stop_;
};
