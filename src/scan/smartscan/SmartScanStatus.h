#pragma once

// What a smart-scan stage reports of itself. Callers ask with a fresh record, so a stage that sets nothing
// leaves these values.

#include <cstdint>
#include <string>

struct SmartScanStatus {
  // 0 not running, 1 running, 2 paused, 3 shown like paused without the page's paused flag, 4 stopped,
  // 5 finished, 6 no status.
  int32_t state = 6;
  int32_t percent = 0;
  // Empty: the page's default text.
  std::u16string text;
  int32_t issues = 0;
  // 1 while the stage is still busy, whatever `state` says: the run must not move on.
  int32_t hold = 0;
};
