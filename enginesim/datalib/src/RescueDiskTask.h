#pragma once

// The engine's rescue-disc task: one session kept in the engine's state (EngineState.h) as "state;stage;progress",
// its state 1 to 3 while it runs, 4 once cancelled and 5 once done, its stage 1 the toolkit's download, 2 its
// installation, 3 the definitions' update, 4 the image's preparation and 5 the writing of the medium. A creation
// starts it at the first stage its toolkit needs; the prefix scenario's "ChangeRescueDisk" steps then move it on a
// timeline counted from that start: a step whose time has come is laid over the running session, and journaled, when
// the session is next read. A cancel ends a running one. Nothing is written to the target, which the journal names: a
// real image needs a Windows toolkit. Time is the engine's clock, which tests can share with their own.

#include <cstdint>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kRescueDiskTask = "{7f59730d-9215-4c91-b348-50e6e7db0587}";
// A scenario step whose one argument is a JSON object with any of "state", "stage" and "progress" (integers), laid
// over the session there is, or over an empty one; its "afterMs" counts from the creation's start.
inline constexpr const char* kChangeRescueDiskStep = "ChangeRescueDisk";

struct RescueDiskSession {
  int32_t state = 0;
  int64_t stage = 0;
  int32_t progress = 0;
};

// The task named, in any case, is the rescue disc's.
bool IsRescueDiskTask(const std::string& taskGuid);
// The session once the scenario's steps due by now were taken.
std::optional<RescueDiskSession> ReadRescueDiskSession(SimulatedEngine& engine);
// 0 started; 87 for a target kind other than 0 (ISO file) or 1 (USB drive) or an empty target, 183 while a session
// runs, 1753 while the engine service is stopped.
DWORD StartRescueDiskSession(SimulatedEngine& engine, DWORD kind, const std::u16string& target, DWORD toolkitKind);
// 0 with a running session ended as cancelled; 1168 when none runs, 1753 while the engine service is stopped.
DWORD CancelRescueDiskSession(SimulatedEngine& engine);
// The scenario step's change: 87 for a description that is no object of integers, with nothing changed.
DWORD ChangeRescueDisk(SimulatedEngine& engine, const std::string& description);

}  // namespace enginesim
