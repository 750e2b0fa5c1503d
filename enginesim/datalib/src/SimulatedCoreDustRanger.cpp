// The simulated core's clean-up service: its state, its scan's task sessions and its status words, all in the
// engine's state (DustRangerService.h), and the drives of its boot media (SkipfastMedia.h).

#include "CallText.h"
#include "DustRangerService.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "SkipfastMedia.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

// The service takes the output by reference, so the null check must come before the pointer is
// dereferenced.
DWORD SimulatedCore::GetDustRangerState(int32_t* state) {
  return engine_.Call("GetDustRangerState", "", [&]() -> DWORD {
    return state == nullptr ? ERROR_INVALID_PARAMETER : DustRangerAvailability(engine_, *state);
  });
}

// The clean-up page's first scan is the service's own.
DWORD SimulatedCore::StartSkipfastScan() {
  return engine_.Call("StartSkipfastScan", "", [&] { return StartDustRangerSessions(engine_); });
}

// Starts the same sessions as StartSkipfastScan; the two calls differ only in the name they pass
// to the journal.
DWORD SimulatedCore::StartDustRangerScan() {
  return engine_.Call("StartDustRangerScan", "", [&] { return StartDustRangerSessions(engine_); });
}

// Stop, pause and resume take no session or task id: they work on whatever sessions the engine's
// state holds, and the service's own result is returned unchanged.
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
    // All three are bound to references in the call below, so a single null refuses the whole
    // request before the service is asked.
    if (serviceState == nullptr || second == nullptr || third == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return DustRangerStatus(engine_, *serviceState, *second, *third);
  });
}

// The list comes back through the reference and the return value carries only the status, so a
// caller should look at the status before using the drives.
DWORD SimulatedCore::GetSkipfastCdDrives(std::u16string& drives) {
  return engine_.Call("GetSkipfastCdDrives", "", [&] { return ListSkipfastCdDrives(engine_, drives); });
}

// The id is converted once, ahead of the call, so the journal shows exactly the text that the burn
// uses to find its drive.
DWORD SimulatedCore::BurnSkipfastCd(LPCWSTR deviceId) {
  const std::string device = CallText(deviceId);
  return engine_.Call("BurnSkipfastCd", device, [&] { return BurnSkipfastCdOn(engine_, device); });
}

DWORD SimulatedCore::GetSkipfastUsbDrives(std::u16string& drives) {
  return engine_.Call("GetSkipfastUsbDrives", "", [&] { return ListSkipfastUsbDrives(engine_, drives); });
}

// Both ids are passed on without a range check. The order is volume first, then device: volume 3
// on device 1 is journaled as "3, 1", and swapping two equally typed arguments would not be caught
// by the compiler.
DWORD SimulatedCore::CreateSkipfastUsb(int32_t volumeId, int32_t deviceId) {
  return engine_.Call("CreateSkipfastUsb", std::to_string(volumeId) + ", " + std::to_string(deviceId),
                      [&] { return CreateSkipfastUsbOn(engine_, volumeId, deviceId); });
}

}  // namespace enginesim
