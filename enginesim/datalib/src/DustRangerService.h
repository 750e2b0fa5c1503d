#pragma once

// The engine's PC clean-up service (DustRanger): whether it can run, its own state word, and its scan, which runs
// two engine tasks whose sessions the log keeps as "status;counter" (status 1 running, 2 paused, 4 stopped,
// 5 finished; the second task's counter is its phase). All of it lives in the engine's state (EngineState.h), so a
// test and a running program see one service. A start sets the first task running; a scenario step
// ("ChangeDustRanger") moves the service, the sessions and the four issue counters on a timeline.

#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kDustRangerFirstTask = "{0986acdc-25da-4f95-8393-dfc23d105b9b}";
inline constexpr const char* kDustRangerSecondTask = "{d818ba1d-c19e-4cf1-862a-e4c84a2680ae}";
// A scenario step whose one argument is a JSON object with any of "service" (the state word), "first" and
// "second" ([status, counter], or null for no session) and "Services", "Garbage", "Bloatware", "Tweaks" (the issue
// counters, kept as the product's settings).
inline constexpr const char* kChangeDustRangerStep = "ChangeDustRanger";

struct DustRangerSession {
  int32_t status = 0;
  int32_t counter = 0;
};

// The task named, in any case, is one of the service's two.
bool IsDustRangerTask(const std::string& taskGuid);
std::optional<DustRangerSession> ReadDustRangerSession(SimulatedEngine& engine, const std::string& taskGuid);

// The service's answers; each 1753 while the engine service is stopped.
DWORD DustRangerAvailability(SimulatedEngine& engine, int32_t& state);
DWORD DustRangerStatus(SimulatedEngine& engine, DWORD& serviceState, DWORD& second, DWORD& third);
// 183 while the service is busy or a task's session runs or is paused.
DWORD StartDustRangerSessions(SimulatedEngine& engine);
// A running or paused session ends stopped; a paused one resumes; others are left as they are.
DWORD StopDustRangerSessions(SimulatedEngine& engine);
DWORD PauseDustRangerSessions(SimulatedEngine& engine);
DWORD ResumeDustRangerSessions(SimulatedEngine& engine);

// The scenario step's change: 87 for a description that is no object or holds a value of the wrong kind, with
// nothing changed.
DWORD ChangeDustRanger(SimulatedEngine& engine, const std::string& description);

}  // namespace enginesim
