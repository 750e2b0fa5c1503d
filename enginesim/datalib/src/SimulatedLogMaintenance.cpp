// Clearing the scan history. The simulated log keeps no finished session apart from the task's last run, which
// the engine's task state still needs, so the call is only journaled.

#include <string>

#include "SimulatedEngine.h"
#include "SimulatedLog.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedLog::DeleteAllSessions(DWORD flags) {
  return engine_.Call("DeleteAllSessions", std::to_string(flags), [] { return DWORD{ERROR_SUCCESS}; });
}

}  // namespace enginesim
