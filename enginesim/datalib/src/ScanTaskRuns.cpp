#include "ScanTaskRuns.h"

#include <vector>

#include "EngineState.h"
#include "EngineStore.h"
#include "StoreText.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

constexpr int32_t kSessionRunning = 1;
constexpr int32_t kSessionPaused = 2;
constexpr int32_t kSessionCanceled = 4;

// Kept as a positive decimal in the store, which holds 31-bit numbers.
int32_t NowMs() { return static_cast<int32_t>(crt::CurrentClock().TickCount() & 0x7FFFFFFF); }

struct TimelineStep {
  int64_t afterMs = 0;
  ScanTaskRun run;
};

std::optional<TimelineStep> ParseStep(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return std::nullopt;
  }
  const std::vector<std::string> fields = SplitStoreText(text.substr(colon + 1), ';');
  const std::optional<int64_t> after = ParseWideDecimal(text.substr(0, colon));
  const std::optional<int32_t> state = fields.size() >= 2 ? ParseDecimal(fields[0]) : std::nullopt;
  const std::optional<int32_t> percent = fields.size() >= 2 ? ParseDecimal(fields[1]) : std::nullopt;
  if (!after || !state || !percent) {
    return std::nullopt;
  }
  return TimelineStep{*after, {*state, *percent, fields.size() > 2 ? crt::Utf8ToUtf16(fields[2]) : u""}};
}

ScanTaskRun RunningNow(SimulatedEngine& engine, const std::string& taskGuid) {
  ScanTaskRun reached{kSessionRunning, 0, u""};
  std::string started;
  std::string timeline;
  ReadEntry(engine, kTaskStartsSection, taskGuid, started);
  ReadEntry(engine, kStateSection, kStateScanTaskTimeline, timeline);
  const std::optional<int32_t> start = ParseDecimal(started);
  const int64_t elapsed = start && NowMs() >= *start ? NowMs() - *start : 0;
  for (const std::string& text : SplitStoreText(timeline, '|')) {
    const std::optional<TimelineStep> step = ParseStep(text);
    if (step && step->afterMs <= elapsed) {
      reached = step->run;
    }
  }
  return reached;
}

}  // namespace

std::optional<ScanTaskRun> ReadScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid) {
  std::string run;
  if (ReadEntry(engine, kRunningTasksSection, taskGuid, run) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (run == "1") {
    return RunningNow(engine, taskGuid);
  }
  return ScanTaskRun{run == "2" ? kSessionPaused : kSessionCanceled, 0, u""};
}

uint32_t StartScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid) {
  const uint32_t status = WriteEntry(engine, kTaskStartsSection, taskGuid, std::to_string(NowMs()));
  return status != ERROR_SUCCESS ? status : WriteEntry(engine, kRunningTasksSection, taskGuid, "1");
}

}  // namespace enginesim
