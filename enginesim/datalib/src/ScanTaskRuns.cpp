/*
 * Derives a scan task's progress from stored times instead of running anything. The store holds a
 * run mark, a start time and a pause time for each task. Reading a run turns the time since its
 * start into a step of the shared timeline, pausing fixes the end of that time, and resuming moves
 * the start forward. The functions that change a run write the time first and the mark last, so a
 * failed time write leaves the old mark in place.
 */
#include "ScanTaskRuns.h"

#include <vector>

#include "EngineState.h"
#include "EngineStore.h"
#include "StoreText.h"
#include "TaskReports.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

constexpr int32_t kSessionRunning = 1;
constexpr int32_t kSessionPaused = 2;
constexpr int32_t kSessionCanceled = 4;
constexpr const char* kRunning = "1";
constexpr const char* kPaused = "2";

// Kept as a positive decimal in the store, which holds 31-bit numbers.
int32_t NowMs() { return static_cast<int32_t>(crt::CurrentClock().TickCount() & 0x7FFFFFFF); }

struct TimelineStep {
  int64_t afterMs = 0;
  ScanTaskRun run;
};

// Reads "500:1;60;b" as state 1, 60 percent and item "b" from 500 ms on. The split is at the first
// colon, so the item may contain colons itself; the item may be missing, but state and percent may
// not.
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

std::optional<int32_t> ReadTime(SimulatedEngine& engine, const char* section, const std::string& taskGuid) {
  std::string text;
  ReadEntry(engine, section, taskGuid, text);
  return ParseDecimal(text);
}

// The timeline's step reached `elapsed` milliseconds into a run.
ScanTaskRun RunAt(SimulatedEngine& engine, int64_t elapsed) {
  ScanTaskRun reached{kSessionRunning, 0, u""};
  std::string timeline;
  ReadEntry(engine, kStateSection, kStateScanTaskTimeline, timeline);
  for (const std::string& text : SplitStoreText(timeline, '|')) {
    const std::optional<TimelineStep> step = ParseStep(text);
    // The loop does not stop at a later step, so the last matching one in text order wins and the
    // timeline must be written in ascending time. With steps at 0, 500 and 1000, an elapsed time
    // of 700 gives the one at 500. Steps that do not parse are skipped.
    if (step && step->afterMs <= elapsed) {
      reached = step->run;
    }
  }
  return reached;
}

// Milliseconds from the run's start to `until`; a clock that went back counts as no time.
int64_t Elapsed(SimulatedEngine& engine, const std::string& taskGuid, int32_t until) {
  const std::optional<int32_t> start = ReadTime(engine, kTaskStartsSection, taskGuid);
  // Without a readable start time the run counts as just started.
  return start && until >= *start ? until - *start : 0;
}

ScanTaskRun PausedRun(SimulatedEngine& engine, const std::string& taskGuid) {
  const std::optional<int32_t> pausedAt = ReadTime(engine, kTaskPausesSection, taskGuid);
  // Measured up to the pause and not to now: started at 1000 and paused at 4000, the run stays at
  // 3000 ms however late it is read.
  ScanTaskRun run = RunAt(engine, Elapsed(engine, taskGuid, pausedAt.value_or(NowMs())));
  // The timeline's step carries a state of its own, which the pause overrides.
  run.state = kSessionPaused;
  return run;
}

}  // namespace

std::optional<ScanTaskRun> ReadScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid) {
  std::string run;
  if (ReadEntry(engine, kRunningTasksSection, taskGuid, run) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (run == kRunning) {
    const ScanTaskRun reached = RunAt(engine, Elapsed(engine, taskGuid, NowMs()));
    // Any other state means the timeline has brought the run to an end. The end is noticed only by
    // a read, so the report is written here, and a paused run never gets this far.
    if (reached.state != kSessionRunning && reached.state != kSessionPaused) {
      WriteEndedRunReport(engine, taskGuid, reached);
    }
    return reached;
  }
  if (run == kPaused) {
    return PausedRun(engine, taskGuid);
  }
  // Any mark other than the two above reads as canceled.
  return ScanTaskRun{kSessionCanceled, 0, u""};
}

int64_t ScanTaskRunStartTime(SimulatedEngine& engine, const std::string& taskGuid) {
  constexpr int64_t kMillisecondsPerSecond = 1000;
  // The start is stored in clock milliseconds, not as a date, so it is found by going back from
  // the present: 2500 ms elapsed takes off 2 seconds. A resume shifts the stored start, and this
  // result with it.
  return _time64(nullptr) - Elapsed(engine, taskGuid, NowMs()) / kMillisecondsPerSecond;
}

uint32_t StartScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid) {
  // Written before the mark, so that a run is not marked as running with the start time of the one
  // before.
  const uint32_t status = WriteEntry(engine, kTaskStartsSection, taskGuid, std::to_string(NowMs()));
  return status != ERROR_SUCCESS ? status : WriteEntry(engine, kRunningTasksSection, taskGuid, kRunning);
}

uint32_t PauseScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid) {
  const uint32_t status = WriteEntry(engine, kTaskPausesSection, taskGuid, std::to_string(NowMs()));
  return status != ERROR_SUCCESS ? status : WriteEntry(engine, kRunningTasksSection, taskGuid, kPaused);
}

uint32_t ResumeScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid) {
  const int32_t now = NowMs();
  // Without a pause time nothing is shifted; without a start time the run goes on from zero
  // elapsed.
  const int32_t pausedAt = ReadTime(engine, kTaskPausesSection, taskGuid).value_or(now);
  const int32_t start = ReadTime(engine, kTaskStartsSection, taskGuid).value_or(pausedAt);
  const int32_t pausedFor = now >= pausedAt ? now - pausedAt : 0;
  // Moves the start by the length of the pause. With start 1000, pause 4000 and now 9000, the new
  // start is 6000, and the run goes on at 3000 ms as when it paused.
  const uint32_t status = WriteEntry(engine, kTaskStartsSection, taskGuid, std::to_string(start + pausedFor));
  return status != ERROR_SUCCESS ? status : WriteEntry(engine, kRunningTasksSection, taskGuid, kRunning);
}

}  // namespace enginesim
