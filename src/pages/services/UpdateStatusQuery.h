#pragma once

// Which update is under way, as the tray menu and the program-update command ask it: 1 the definitions
// update, 0 the program update, 2 none. The engine here keeps no update sessions in its log, so no update is
// ever found running and the answer is 2 with every output cleared.

#include <cstdint>
#include <span>

class UpdateStatusQuery {
 public:
  static constexpr int32_t kDefinitions = 1;
  static constexpr int32_t kProgram = 0;
  static constexpr int32_t kNone = 2;

  struct Progress {
    uint32_t currentStep = 0;
    uint32_t stepCount = 0;
    int64_t finishMarker = 0;
    uint32_t stepPercent = 0;
  };

  // Fills `progress` and, when given, the status text (zero-terminated within the span).
  int32_t Query(Progress& progress, std::span<char16_t> statusText);
  int32_t LastReportedKind() const { return lastReportedKind_; }

 private:
  int32_t lastReportedKind_ = kNone;
};
