// The simulated core's home-network scan: the task's session in the engine's state and the results the prefix
// holds (HomeNetworkScan.h).

#include <string>
#include <vector>

#include "HomeNetworkScan.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::StartHomeNetworkScan(DWORD flags) {
  return engine_.Call("StartHomeNetworkScan", std::to_string(flags), [&] { return StartHomeNetworkSession(engine_); });
}

DWORD SimulatedCore::StopHomeNetworkScan() {
  return engine_.Call("StopHomeNetworkScan", "", [&] { return StopHomeNetworkSession(engine_); });
}

// No results hand out no buffer, so there is nothing to free.
DWORD SimulatedCore::GetHomeNetworkScanResults(BYTE** buffer, DWORD* size) {
  return engine_.Call("GetHomeNetworkScanResults", "", [&]() -> DWORD {
    if (buffer == nullptr || size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<BYTE> results = HomeNetworkResults();
    if (results.empty()) {
      *buffer = nullptr;
      *size = 0;
      return ERROR_SUCCESS;
    }
    HandOutBuffer(std::move(results), buffer, size);
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
