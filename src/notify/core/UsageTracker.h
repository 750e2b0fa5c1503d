#pragma once

// Where the program's usage events go: the popups and the tray report here as the pages do. The UI application
// implements it; its callers hold it from when they are made.

#include <cstdint>

#include "crt/WinTypes.h"

class UsageTracker {
 public:
  virtual ~UsageTracker() = default;

  // Queues kind, "/" + category + "/" + action and label for the loggers while their worker runs; answers 0.
  virtual int TrackEvent(int32_t kind, LPCWSTR category, LPCWSTR action, LPCWSTR label) = 0;
};
