// The simulated core's restart request and rescue disc: the request is only journaled; the rescue disc's task
// session lives in the engine's state (RescueDiskTask.h).

#include <string>

#include "CallText.h"
#include "RescueDiskTask.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

// Checks rescue disc requests before handing them to the session functions, and answers a restart
// request with success without doing anything else. Starting and cancelling both require a GUID
// that IsRescueDiskTask accepts, so a cancel for another task never reaches the session.
DWORD SimulatedCore::RequestReboot() {
  return engine_.Call("RequestReboot", "", [] { return ERROR_SUCCESS; });
}

DWORD SimulatedCore::CreateRescueDisk(LPCWSTR taskGuid, DWORD kind, LPCWSTR target, DWORD toolkitKind,
                                      LPCWSTR toolkitFolder, DWORD mode) {
  // The toolkit folder and the mode appear in the recorded arguments alone; the session is started
  // without them.
  const std::string arguments = CallText(taskGuid) + ", " + std::to_string(kind) + ", " + CallText(target) + ", " +
                                std::to_string(toolkitKind) + ", " + CallText(toolkitFolder) + ", " +
                                std::to_string(mode);
  return engine_.Call("CreateRescueDisk", arguments, [&]() -> DWORD {
    // Null pointers are refused first, so the GUID is compared only when there is one.
    if (taskGuid == nullptr || target == nullptr || !IsRescueDiskTask(CallText(taskGuid))) {
      return ERROR_INVALID_PARAMETER;
    }
    return StartRescueDiskSession(engine_, kind, target, toolkitKind);
  });
}

DWORD SimulatedCore::CancelRescueDisk(LPCWSTR taskGuid, DWORD reserved) {
  return engine_.Call("CancelRescueDisk", CallText(taskGuid) + ", " + std::to_string(reserved), [&]() -> DWORD {
    if (taskGuid == nullptr || !IsRescueDiskTask(CallText(taskGuid))) {
      return ERROR_INVALID_PARAMETER;
    }
    return CancelRescueDiskSession(engine_);
  });
}

}  // namespace enginesim
