/*
 * Tracks where one run stands in its ordered list of stages, how far it has come and how old it
 * is. The list and the weights are matched by index, and the name map points to the same stage
 * objects, so all three grow together under the lock. NextStage drives the scan and adds up the
 * weights passed; NextResult and PrevResult then walk the stages that are not clean. QueryStatus
 * picks a stage under the lock, asks it without the lock and locks again to work out the overall
 * percentage.
 */
#include "scan/smartscan/SmartScanSharedState.h"

#include <algorithm>
#include <cmath>

#include "crt/Clock.h"
#include "suite/settings/Settings.h"

namespace {

using Guard = crt::RecursiveMutexLock;

constexpr int64_t kDefaultTimeToLiveSeconds = 3600;
constexpr DWORD kSuiteSettingsStore = 2;
constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr int32_t kCleanAnswer = 1;
constexpr int32_t kStillResolvingAnswer = 3;

int64_t TimeToLiveSeconds() {
  int64_t seconds = kDefaultTimeToLiveSeconds;
  if (kdw::settings::GetProperty(kSuiteSettingsStore, u"Common", u"SmartScansStateTTL", kDefaultTimeToLiveSeconds,
                                 &seconds) != 0) {
    // Sets the default again, so nothing a failed read may have left in the variable is used.
    seconds = kDefaultTimeToLiveSeconds;
  }
  return seconds;
}

// The system time counts units of 100 nanoseconds since 1601. A value of 116444736000000000 gives
// 11644473600 seconds, which is 0 after the subtraction.
int64_t SecondsSince1970() {
  return static_cast<int64_t>(crt::CurrentClock().SystemFileTime() / kFileTimeUnitsPerSecond) - kSecondsFrom1601To1970;
}

}  // namespace

void SmartScanSharedState::AddComponent(int32_t weight, const Stage& stage) {
  Guard guard(lock_);
  // The name decides: if it is taken, neither list grows, which keeps stages_ and weights_ the
  // same length.
  const auto [entry, added] = byName_.try_emplace(stage->GetName(), stage);
  if (added) {
    stages_.push_back(stage);
    weights_.push_back(weight);
  }
}

SmartScanSharedState::Stage SmartScanSharedState::FindComponent(const std::u16string& name) {
  Guard guard(lock_);
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

std::vector<SmartScanSharedState::Stage> SmartScanSharedState::CopyStages() {
  Guard guard(lock_);
  return stages_;
}

// Also covers the two resting positions, -1 before the first step and the number of stages after
// the last.
SmartScanSharedState::Stage SmartScanSharedState::StageAt(int32_t index) const {
  return index >= 0 && index < StageCount() ? stages_[static_cast<size_t>(index)] : nullptr;
}

SmartScanSharedState::Stage SmartScanSharedState::CurrentStage() {
  Guard guard(lock_);
  return StageAt(currentStage);
}

SmartScanSharedState::Stage SmartScanSharedState::CurrentResult() {
  Guard guard(lock_);
  return StageAt(currentResult);
}

SmartScanSharedState::Stage SmartScanSharedState::NextStage() {
  Guard guard(lock_);
  const int32_t next = currentStage + 1;
  if (next >= StageCount()) {
    // Repeated calls at the end stay here and add no weight again.
    currentStage = StageCount();
    return nullptr;
  }
  if (next > 0) {
    // With weights 30 and 70 the first call adds nothing, the second adds 30 and the third only
    // reports the end.
    basePercent += weights_[static_cast<size_t>(next - 1)];
  }
  currentStage = next;
  return stages_[static_cast<size_t>(next)];
}

SmartScanSharedState::Stage SmartScanSharedState::NextResult(bool& first) {
  Guard guard(lock_);
  first = currentResult == -1;
  for (++currentResult; currentResult < StageCount(); ++currentResult) {
    const Stage& stage = stages_[static_cast<size_t>(currentResult)];
    if (stage->IsClean() == 0) {
      if (first) {
        firstResult = currentResult;
      }
      return stage;
    }
  }
  // The increment in the loop would otherwise move the index one further with each call after the
  // end.
  currentResult = StageCount();
  return nullptr;
}

SmartScanSharedState::Stage SmartScanSharedState::PrevResult(bool& first) {
  Guard guard(lock_);
  // An index resting past the end starts from the last stage; with -1 or 0 the loop does not run.
  for (int32_t index = std::min(currentResult, StageCount()) - 1; index >= 0; --index) {
    const Stage& stage = stages_[static_cast<size_t>(index)];
    if (stage->IsClean() == 0) {
      currentResult = index;
      first = index == firstResult;
      return stage;
    }
  }
  return nullptr;
}

void SmartScanSharedState::QueryStatus(SmartScanStatus& status, int32_t& overall) {
  // The copied shared pointer keeps the stage alive while it is asked without the lock.
  const Stage stage = [&] {
    Guard guard(lock_);
    return runState == kSmartScanResolving ? StageAt(currentResult) : StageAt(currentStage);
  }();
  if (!stage) {
    return;
  }
  stage->GetStatus(status);
  overall = UpdateOverall(status.percent);
}

int32_t SmartScanSharedState::UpdateOverall(int32_t stagePercent) {
  Guard guard(lock_);
  if (runState == kSmartScanResolving) {
    overallPercent = stagePercent;
  } else if (currentStage >= 0 && currentStage < static_cast<int32_t>(weights_.size())) {
    // Weight 30 at 55 percent gives 16.5, cut to 16; with 40 already passed the run shows 56.
    const double share = std::trunc(weights_[static_cast<size_t>(currentStage)] / 100.0 * stagePercent);
    const double sum = basePercent + share;
    overallPercent = sum > 100 || sum < 0 ? 100 : static_cast<int32_t>(sum);
  }
  return overallPercent;
}

bool SmartScanSharedState::IsAllClean(bool recompute) {
  if (!recompute) {
    Guard guard(lock_);
    return scanClean != 0;
  }
  bool clean = true;
  for (const Stage& stage : CopyStages()) {
    SmartScanStatus scratch;
    stage->GetStatus(scratch);
    const int32_t answer = stage->IsClean();
    // The first answer other than 1 or 3 settles the result, and later stages are not asked.
    if (answer != kCleanAnswer && answer != kStillResolvingAnswer) {
      clean = false;
      break;
    }
  }
  Guard guard(lock_);
  scanClean = clean ? 1 : 0;
  return clean;
}

bool SmartScanSharedState::IsStale() {
  Guard guard(lock_);
  // These two are stale at once, whatever their age: there is nothing in them to come back to.
  if (runState == kSmartScanStopped || (runState == kSmartScanScanReport && scanClean == 1)) {
    return true;
  }
  if (runState != kSmartScanScanReport && runState != kSmartScanResolveReport) {
    return false;
  }
  const int64_t now = SecondsSince1970();
  // A run dated after now (the clock was set back) has an age that cannot be trusted: it counts as too old.
  return lastRun > now || now - lastRun > TimeToLiveSeconds();
}

// Turning a resolving run into a report is what makes IsStale judge it by its age, counted from
// the time set here.
void SmartScanSharedState::Leave() {
  if (runState == kSmartScanResolving) {
    runState = kSmartScanResolveReport;
  }
  lastRun = SecondsSince1970();
}
