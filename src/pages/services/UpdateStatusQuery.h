#pragma once

// Which update is under way, as the update page, the tray menu and the program-update command ask it: 1 the
// definitions update, 0 the program update, 2 none. An update that has just ended with a status text stays the
// answer while it is the last reported kind, so its page can show the outcome; resetting the page forgets it.

#include <cstdint>
#include <span>

#include "pages/services/QueryUpdateSession.h"

class UpdateStatusQuery {
 public:
  static constexpr int32_t kDefinitions = 1;
  static constexpr int32_t kProgram = 0;
  static constexpr int32_t kNone = 2;

  using Progress = UpdateProgress;

  // Fills `progress` and, when given, the status text (zero-terminated within the span); without the engine's
  // core or log nothing is under way.
  int32_t Query(IZemroCore* core, IZemroLog* log, Progress& progress, std::span<char16_t> statusText);
  // Queries without a text and keeps the answer as the last reported kind.
  int32_t RefreshKind(IZemroCore* core, IZemroLog* log);
  int32_t LastReportedKind() const { return lastReportedKind_; }
  void ForgetKind() { lastReportedKind_ = kNone; }

 private:
  // Reads one kind's session with every output cleared first; true when its update runs now (state 1) or has
  // just ended with a text while it is the last reported kind.
  bool Follows(IZemroCore& core, IZemroLog& log, int32_t kind, Progress& progress, std::span<char16_t> statusText);

  int32_t lastReportedKind_ = kNone;
};
