/*
 * Keeps a run's kind, start and step count in one state entry and applies the scenario steps that
 * have come due since the start. A caller starts a run, reads it back later and passes it to
 * TakeDueScenarioSteps, which stores the new count when steps were taken. Progress therefore
 * happens only when someone asks for it.
 */
#include "ScenarioRun.h"

#include <algorithm>
#include <vector>

#include "EngineState.h"
#include "EngineStore.h"
#include "NotificationScenario.h"
#include "SimulatedEngine.h"
#include "StoreText.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

int64_t NowMs() { return static_cast<int64_t>(crt::CurrentClock().TickCount()); }

DWORD StoreRun(SimulatedEngine& engine, const char* stateKey, const ScenarioRun& run) {
  // The kind must not contain a semicolon, or the entry would no longer split into the three
  // fields that ReadScenarioRun requires.
  return WriteEntry(engine, kStateSection, stateKey,
                    run.kind + ";" + std::to_string(run.start) + ";" + std::to_string(run.stepsTaken));
}

std::vector<ScenarioStep> StepsOfSlot(const char* slot) {
  std::vector<ScenarioStep> steps = PrefixScenarioSteps();
  std::erase_if(steps, [&](const ScenarioStep& step) { return step.slot != slot; });
  return steps;
}

}  // namespace

std::optional<ScenarioRun> ReadScenarioRun(SimulatedEngine& engine, const char* stateKey) {
  std::string text;
  if (ReadEntry(engine, kStateSection, stateKey, text) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::vector<std::string> fields = SplitStoreText(text, ';');
  if (fields.size() != 3 || fields[0].empty()) {
    return std::nullopt;
  }
  const std::optional<int64_t> start = ParseWideDecimal(fields[1]);
  const std::optional<int64_t> taken = ParseWideDecimal(fields[2]);
  // A negative count is refused because the count later becomes an unsigned index into the steps.
  if (!start || !taken || *taken < 0) {
    return std::nullopt;
  }
  return ScenarioRun{fields[0], *start, *taken};
}

DWORD StartScenarioRun(SimulatedEngine& engine, const char* stateKey, const std::string& kind) {
  return StoreRun(engine, stateKey, {kind, NowMs(), 0});
}

void TakeDueScenarioSteps(SimulatedEngine& engine, const ScenarioRun& run, const ScenarioRunSteps& steps) {
  // The scenario file is read only for a run that goes on: pages poll their sessions every second.
  if (!steps.goesOn()) {
    return;
  }
  const std::vector<ScenarioStep> due = StepsOfSlot(steps.slot);
  // A clock that went back counts as no time.
  const auto elapsed = static_cast<uint64_t>(std::max<int64_t>(NowMs() - run.start, 0));
  auto taken = static_cast<size_t>(run.stepsTaken);
  // The count of steps taken is also the index of the next one. With steps at 0, 500 and 2000, one
  // taken and 700 ms elapsed, only the second is applied and the count becomes 2. goesOn is asked
  // again before each step, since the step before may have ended the run.
  while (taken < due.size() && due[taken].afterMs <= elapsed && steps.goesOn()) {
    const std::string& arguments = due[taken].arguments;
    engine.Call(std::string(steps.service) + ":" + steps.slot, arguments, [&] { return steps.take(arguments); });
    // The step counts as taken whatever status its call returned, so it is not tried again.
    ++taken;
  }
  if (static_cast<int64_t>(taken) != run.stepsTaken) {
    StoreRun(engine, steps.stateKey, {run.kind, run.start, static_cast<int64_t>(taken)});
  }
}

}  // namespace enginesim
