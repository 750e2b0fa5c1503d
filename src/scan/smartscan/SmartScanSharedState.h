#pragma once

// One smart-scan run: its stages in run order with their progress weights, the stage being run, the result page
// being shown, the run's state and when the user last left it. Each operation holds the run's lock for its own
// reads and writes and calls into a stage without it, except where a stage's name or cleanness is asked. The
// smart-scan page, the progress display and the commands set and read the plain members directly on the
// user-interface thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "crt/Lock.h"
#include "scan/smartscan/SmartScanComponent.h"

enum SmartScanRunState : int32_t {
  kSmartScanScanning = 0,
  kSmartScanResolving = 1,
  kSmartScanScanReport = 2,
  kSmartScanResolveReport = 3,
  kSmartScanStopped = 4,
};

// The clean-up service's cleaning as the run sees it.
enum SmartScanCleanupState : int32_t {
  kCleanupStartedFromResults = 1,
  kCleanupOver = 5,
  kCleanupNone = 6,
};

class SmartScanSharedState {
 public:
  using Stage = std::shared_ptr<SmartScanComponent>;

  // Keeps the first stage of a name, with its weight; a later one of the same name is left out.
  void AddComponent(int32_t weight, const Stage& stage);
  Stage FindComponent(const std::u16string& name);
  // To walk without the lock.
  std::vector<Stage> CopyStages();
  // Empty when the index is out of range.
  Stage CurrentStage();
  Stage CurrentResult();
  // The next stage; past the end empty, with the index left at the number of stages. The weight of the stage
  // passed counts only once the next one is taken, so the last one's never does.
  Stage NextStage();
  // The next stage that is not clean; `first` tells whether this is the run's first result page.
  Stage NextResult(bool& first);
  // The previous stage that is not clean; empty, and nothing changed, when there is none. `first` tells
  // whether it is the run's first result page.
  Stage PrevResult(bool& first);
  // The status of the result stage while resolving, else of the current stage, with the run's progress in
  // `overall`; neither is touched when there is no such stage.
  void QueryStatus(SmartScanStatus& status, int32_t& overall);
  // The run's progress from the stage's own: that percent while resolving, else the weight's share of it added
  // to the stages passed, at most 100. Unchanged while no stage runs.
  int32_t UpdateOverall(int32_t stagePercent);
  // `scanClean`, or with `recompute` asks every stage again (1 and 3 count as clean) and keeps the answer.
  bool IsAllClean(bool recompute);
  // Whether the finished run is too old to be shown again; never while it scans or resolves.
  bool IsStale();
  // The user left the smart-scan page: a run left while resolving counts as resolved, and `lastRun` is now.
  void Leave();

  int32_t currentStage = -1;
  int32_t currentResult = -1;
  int32_t firstResult = -1;
  int32_t cleanupState = kCleanupNone;
  int32_t runState = kSmartScanScanning;
  int32_t basePercent = 0;
  int32_t overallPercent = 0;
  int32_t resolveClean = 1;
  int32_t scanClean = 1;

 private:
  int32_t StageCount() const ZM_REQUIRES(lock_) { return static_cast<int32_t>(stages_.size()); }
  Stage StageAt(int32_t index) const ZM_REQUIRES(lock_);

  std::map<std::u16string, Stage> byName_ ZM_GUARDED_BY(lock_);
  std::vector<Stage> stages_ ZM_GUARDED_BY(lock_);
  // Re-entrant: a stage asked under it may ask the run again on the same thread.
  mutable crt::RecursiveMutex lock_;
  std::vector<int32_t> weights_ ZM_GUARDED_BY(lock_);

 public:
  // Seconds since 1970 (UTC) when the user last left the smart-scan page.
  int64_t lastRun = 0;
};
