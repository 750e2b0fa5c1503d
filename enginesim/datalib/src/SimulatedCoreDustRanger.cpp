// The simulated core's clean-up service: its state, its scan's two task sessions and its status words, all in the
// engine's state (DustRangerService.h).

#include "DustRangerService.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::GetDustRangerState(int32_t* state) {
  return engine_.Call("GetDustRangerState", "", [&]() -> DWORD {
    return state == nullptr ? ERROR_INVALID_PARAMETER : DustRangerAvailability(engine_, *state);
  });
}

DWORD SimulatedCore::StartDustRangerScan() {
  return engine_.Call("StartDustRangerScan", "", [&] { return StartDustRangerSessions(engine_); });
}

DWORD SimulatedCore::StopDustRangerScan() {
  return engine_.Call("StopDustRangerScan", "", [&] { return StopDustRangerSessions(engine_); });
}

DWORD SimulatedCore::PauseDustRangerScan() {
  return engine_.Call("PauseDustRangerScan", "", [&] { return PauseDustRangerSessions(engine_); });
}

DWORD SimulatedCore::ResumeDustRangerScan() {
  return engine_.Call("ResumeDustRangerScan", "", [&] { return ResumeDustRangerSessions(engine_); });
}

DWORD SimulatedCore::GetDustRangerScanStatus(DWORD* serviceState, DWORD* second, DWORD* third) {
  return engine_.Call("GetDustRangerScanStatus", "", [&]() -> DWORD {
    if (serviceState == nullptr || second == nullptr || third == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return DustRangerStatus(engine_, *serviceState, *second, *third);
  });
}

}  // namespace enginesim
