// The simulated core's calls of the home page and the cloud-services page. The engine's status is what its
// store says at each GetStatus, so a refresh request has nothing to gather; the calls are checked and recorded
// for the journal's readers.

#include <cstring>
#include <string>

#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::RefreshStatus() {
  return engine_.Call("RefreshStatus", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::GetCloudConnectionState(BYTE* record, DWORD size) {
  return engine_.Call("GetCloudConnectionState", std::to_string(size), [&]() -> DWORD {
    if (record == nullptr || size < kCloudConnectionRecordSize) {
      return ERROR_INVALID_PARAMETER;
    }
    const auto connected = static_cast<DWORD>(StateValue(engine_, kStateCloudConnected, 1) != 0 ? 1 : 0);
    std::memcpy(record, &connected, sizeof(connected));
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::ReportFeatureUsage(DWORD feature, const char* text, DWORD length) {
  const std::string given = text == nullptr ? "(null)" : std::string(text, length);
  return engine_.Call(
      "ReportFeatureUsage", std::to_string(feature) + ", " + given + ", " + std::to_string(length),
      [&]() -> DWORD { return text == nullptr && length != 0 ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS; });
}

}  // namespace enginesim
