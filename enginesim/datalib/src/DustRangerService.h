#pragma once

// The engine's PC clean-up service (DustRanger): whether it can run, its own state word, and its five engine tasks,
// whose sessions the log keeps as "status;counter" or "status;counter;stage" (status 1 running, 2 and 3 paused,
// 4 stopped, 5 finished; the counter is a task's progress, the phase for the second scan task; stage 1 while a run
// prepares). The smart scan's scan runs the two scan tasks ("first" and "second"); a clean-up runs the clean task,
// and the tweak and boot tasks are moved by scenario steps only. All of it lives in the engine's state
// (EngineState.h), so a test and a running program see one service. A start sets the first task running; a
// scenario step ("ChangeDustRanger") moves the service, the sessions and the result settings on a timeline, and the
// steps of a run ("ChangeDustRangerScan", "ChangeDustRangerClean") do so from a scan's or a clean-up's start.

#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kDustRangerCleanTask = "{dd97123b-2995-45bd-b405-53a4ad2b57c2}";
inline constexpr const char* kDustRangerTweakTask = "{c9e35ac7-7c88-49b1-b97f-3adae97855dd}";
inline constexpr const char* kDustRangerFirstTask = "{0986acdc-25da-4f95-8393-dfc23d105b9b}";
inline constexpr const char* kDustRangerBootTask = "{6eb9dabb-4176-4287-851e-ccae762130cb}";
inline constexpr const char* kDustRangerSecondTask = "{d818ba1d-c19e-4cf1-862a-e4c84a2680ae}";
// A scenario step whose one argument is a JSON object with any of "service" (the state word), "clean", "tweak",
// "first", "boot" and "second" ([status, counter] or [status, counter, stage], or null for no session) and
// "Services", "Garbage", "Bloatware", "Tweaks", "Toolbars" (the issue counters) and "CleaningResult", kept as the
// product's settings.
inline constexpr const char* kChangeDustRangerStep = "ChangeDustRanger";
// Steps of the same description that count from the start of the service's latest scan or clean-up instead of the
// program's: the engine takes them as a session is read, in time order, while a task of that run is running.
inline constexpr const char* kChangeDustRangerScanStep = "ChangeDustRangerScan";
inline constexpr const char* kChangeDustRangerCleanStep = "ChangeDustRangerClean";

struct DustRangerSession {
  int32_t status = 0;
  int32_t counter = 0;
  int64_t stage = 0;
};

// The task named, in any case, is one of the service's five.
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
// A clean-up's run of the clean task, from its start; a run before it is replaced.
DWORD StartDustRangerClean(SimulatedEngine& engine);

// The scenario step's change: 87 for a description that is no object or holds a value of the wrong kind, with
// nothing changed.
DWORD ChangeDustRanger(SimulatedEngine& engine, const std::string& description);

}  // namespace enginesim
