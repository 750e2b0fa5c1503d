#pragma once

// The engine's two update tasks and their one session each, kept in the engine's state so a test sets them
// through the store and a program run follows a timeline. A session is "state;step;count;percent;finish;text"
// (state 1 while it runs); a timeline is steps "afterMs:session" separated by "|", counted from the update's
// start, and each read of the session moves it to the last step whose time has come.

#include <cstdint>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kDefinitionsUpdateTask = "{5e1f0c2a-0001-4000-8000-000000000001}";
inline constexpr const char* kProgramUpdateTask = "{5e1f0c2a-0002-4000-8000-000000000002}";

inline constexpr const char* kStateDefinitionsUpdateSession = "DefinitionsUpdateSession";
inline constexpr const char* kStateProgramUpdateSession = "ProgramUpdateSession";
inline constexpr const char* kStateDefinitionsUpdateTimeline = "DefinitionsUpdateTimeline";
inline constexpr const char* kStateProgramUpdateTimeline = "ProgramUpdateTimeline";
// -1 unless a test sets a remote-content element to show before a program update.
inline constexpr const char* kStateProgramUpdateOfferId = "ProgramUpdateOfferId";
// Nonzero when an update needs a restart.
inline constexpr const char* kStateRestartPending = "RestartPending";
// The exit code RunProcess answers for every command line.
inline constexpr const char* kStateRunProcessExitCode = "RunProcessExitCode";

struct UpdateSession {
  int32_t state = 0;
  int32_t step = 0;
  int32_t count = 0;
  uint32_t percent = 0;
  int64_t finish = 0;
  std::string text;
};

// Empty for a text with fewer than five numbers; the text may hold ";".
std::optional<UpdateSession> ParseUpdateSession(const std::string& text);
std::string UpdateSessionText(const UpdateSession& session);

// The session of the update task `taskGuid`, advanced along its timeline; empty for another task or when the
// update never ran.
std::optional<UpdateSession> ReadUpdateSession(SimulatedEngine& engine, const std::string& taskGuid);
bool IsUpdateTask(const std::string& taskGuid);
// 0 started, 183 already running, 1753 while the service is stopped, 2 (file not found) for an unknown task.
DWORD StartUpdateSession(SimulatedEngine& engine, const std::string& taskGuid);

// The version facts of the status record: definitions and program versions, dates, detections and the latest
// update attempt, from the engine's state.
void FillVersionFacts(SimulatedEngine& engine, BYTE* record);

}  // namespace enginesim
