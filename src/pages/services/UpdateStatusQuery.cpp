/*
 * Decides which update to report by asking each kind's log session in turn, the definitions first.
 * A running session wins at once; a finished one counts just while its kind is the last reported.
 */
#include "pages/services/UpdateStatusQuery.h"

namespace {

constexpr int32_t kSessionRunning = 1;

void Clear(UpdateStatusQuery::Progress& progress, std::span<char16_t> statusText) {
  progress = UpdateStatusQuery::Progress{};
  if (!statusText.empty()) {
    statusText.front() = u'\0';
  }
}

}  // namespace

bool UpdateStatusQuery::Follows(IZemroCore& core, IZemroLog& log, int32_t kind, Progress& progress,
                                std::span<char16_t> statusText) {
  Clear(progress, statusText);
  // Remembering the running kind here lets the same update still be reported once it has finished.
  if (QueryUpdateSession(core, log, kind, progress, statusText) == kSessionRunning) {
    lastReportedKind_ = kind;
    return true;
  }
  const bool hasText = !statusText.empty() && statusText.front() != u'\0';
  return progress.finishMarker != 0 && hasText && lastReportedKind_ == kind;
}

int32_t UpdateStatusQuery::Query(IZemroCore* core, IZemroLog* log, Progress& progress, std::span<char16_t> statusText) {
  Clear(progress, statusText);
  if (core == nullptr || log == nullptr) {
    return kNone;
  }
  for (const int32_t kind : {kDefinitions, kProgram}) {
    if (Follows(*core, *log, kind, progress, statusText)) {
      return kind;
    }
  }
  return kNone;
}

int32_t UpdateStatusQuery::RefreshKind(IZemroCore* core, IZemroLog* log) {
  Progress progress;
  // The empty span leaves no status text, so a finished update gives kNone here and is forgotten.
  lastReportedKind_ = Query(core, log, progress, {});
  return lastReportedKind_;
}
