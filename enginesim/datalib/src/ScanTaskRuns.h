#pragma once

// The last run of each scan task. A started run follows the engine's scan timeline (kStateScanTaskTimeline):
// steps "afterMs:state;percent;current item" separated by "|", counted from the run's start; a read shows the
// last step whose time has come. Without a timeline, or before its first step, a run reads as running at 0 %.
// A paused run reads as paused at the step it had reached, and its time stands still until it resumes; a stopped
// run reads as canceled. Time is the engine's clock, which tests can share with their own.

#include <cstdint>
#include <optional>
#include <string>

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kStateScanTaskTimeline = "ScanTaskTimeline";

struct ScanTaskRun {
  int32_t state = 0;
  int32_t percent = 0;
  std::u16string item;
};

// The state of a run that went through its whole timeline.
inline constexpr int32_t kScanTaskRunComplete = 5;

// None for a task never started.
std::optional<ScanTaskRun> ReadScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid);
// When the task's last run started, in seconds since 1970 on the engine's clock.
int64_t ScanTaskRunStartTime(SimulatedEngine& engine, const std::string& taskGuid);
// Marks the task's run as running from now.
uint32_t StartScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid);
// Stops the run's time; the caller has checked that it runs.
uint32_t PauseScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid);
// Lets a paused run's time go on from where it stopped.
uint32_t ResumeScanTaskRun(SimulatedEngine& engine, const std::string& taskGuid);

}  // namespace enginesim
