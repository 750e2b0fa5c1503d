#pragma once

// The latest run of a simulated service whose scenario steps count from the run's own start rather than from the
// program's: a rescue disc's creation, the clean-up service's scan or clean-up. The engine state keeps the run under
// its key as "kind;start;steps taken" (the kind's name, the tick count of its start, how many of its steps it has
// taken), so a step is taken once whichever process reads first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

struct ScenarioRun {
  std::string kind;
  int64_t start = 0;
  int64_t stepsTaken = 0;
};

// None when the key is unset or holds no run.
std::optional<ScenarioRun> ReadScenarioRun(SimulatedEngine& engine, const char* stateKey);

// A run of `kind` starting now, with no step taken.
DWORD StartScenarioRun(SimulatedEngine& engine, const char* stateKey, const std::string& kind);

struct ScenarioRunSteps {
  const char* stateKey;
  // The journal names a step "<service>:<slot>".
  const char* service;
  // The scenario's steps of this slot are the run's.
  const char* slot;
  // While false, the run takes no step: it has ended, stopped or paused.
  std::function<bool()> goesOn;
  // Lays one step's arguments over the service.
  std::function<DWORD(const std::string& arguments)> take;
};

// Takes the run's steps whose time has come, in time order and each journaled as the scenario's other steps are;
// a step that ends the run leaves the later ones untaken.
void TakeDueScenarioSteps(SimulatedEngine& engine, const ScenarioRun& run, const ScenarioRunSteps& steps);

}  // namespace enginesim
