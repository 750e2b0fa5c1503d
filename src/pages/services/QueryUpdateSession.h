#pragma once

// One update's progress as the engine's log keeps it: the sessions of the update task of the kind (1 the
// definitions, any other the program) are read until the first in progress (state 1) or ended (2, 3); other
// states are skipped. The session's first two counts are the current step and the step count, its third the
// finish marker, non-zero once the update has ended.

#include <cstdint>
#include <span>

class IZemroCore;
class IZemroLog;

struct UpdateProgress {
  uint32_t currentStep = 0;
  uint32_t stepCount = 0;
  int64_t finishMarker = 0;
  uint32_t stepPercent = 0;
};

// The state of the session found, or of the last one read (0 when none); the status text goes into `statusText`
// when given, zero-terminated within it.
int32_t QueryUpdateSession(IZemroCore& core, IZemroLog& log, int32_t kind, UpdateProgress& progress,
                           std::span<char16_t> statusText);
