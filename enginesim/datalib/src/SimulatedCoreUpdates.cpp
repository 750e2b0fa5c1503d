// The simulated core's updates and the processes it runs for the user. The update tasks' sessions live in the
// engine's state (UpdateSessions.h). The offer tool runs as a real process (OfferToolRuns.h); any other command
// line is not run, only journaled, and exits with the code the state gives.

#include <string>

#include "CallText.h"
#include "EngineStore.h"
#include "OfferToolRuns.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "UpdateSessions.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

DWORD CopyTaskId(const char* id, LPWSTR buffer, DWORD* length) {
  if (buffer == nullptr || length == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const DWORD status = CopyText(id, buffer, *length);
  if (status == ERROR_SUCCESS) {
    *length = static_cast<DWORD>(std::char_traits<char>::length(id));
  }
  return status;
}

std::string LengthText(const DWORD* length) { return length == nullptr ? "(null)" : std::to_string(*length); }

}  // namespace

DWORD SimulatedCore::GetDefinitionsUpdateId(LPWSTR buffer, DWORD* length) {
  return engine_.Call("GetDefinitionsUpdateId", LengthText(length),
                      [&] { return CopyTaskId(kDefinitionsUpdateTask, buffer, length); });
}

DWORD SimulatedCore::GetProgramUpdateId(LPWSTR buffer, DWORD* length) {
  return engine_.Call("GetProgramUpdateId", LengthText(length),
                      [&] { return CopyTaskId(kProgramUpdateTask, buffer, length); });
}

DWORD SimulatedCore::StartUpdate(LPCWSTR updateId, DWORD reserved) {
  return engine_.Call("StartUpdate", CallText(updateId) + ", " + std::to_string(reserved), [&]() -> DWORD {
    if (updateId == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return StartUpdateSession(engine_, CallText(updateId));
  });
}

int32_t SimulatedCore::GetProgramUpdateOfferId() {
  return static_cast<int32_t>(engine_.Call("GetProgramUpdateOfferId", "", [&] {
    return static_cast<DWORD>(StateValue(engine_, kStateProgramUpdateOfferId, -1));
  }));
}

DWORD SimulatedCore::IsRestartPending() {
  return engine_.Call("IsRestartPending", "",
                      [&] { return static_cast<DWORD>(StateValue(engine_, kStateRestartPending, 0) != 0 ? 1 : 0); });
}

DWORD SimulatedCore::RunProcess(DWORD mode, LPCWSTR commandLine, DWORD* exitCode) {
  return engine_.Call("RunProcess", std::to_string(mode) + ", " + CallText(commandLine), [&]() -> DWORD {
    if (commandLine == nullptr || exitCode == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    if (mode == kRunOfferToolMode) {
      return RunOfferTool(engine_, commandLine, *exitCode);
    }
    *exitCode = static_cast<DWORD>(StateValue(engine_, kStateRunProcessExitCode, 0));
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
