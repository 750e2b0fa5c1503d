#pragma once

// The engine's home-network scan: its task keeps one session in the engine's state (EngineState.h), which a start
// sets running (state 1, 0 %) and each read of the task's log moves on, reaching 100 % and state 5 (done) after the
// number of reads the state gives; a stop ends it as canceled (4). Its results are the bytes of the store's
// home-network results file, which the prefix seeds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kHomeNetworkTask = "{42381a99-bea0-4099-aec4-405edee2ec83}";
inline constexpr const char* kHomeNetworkResultsFileName = "home_network_results.json";

struct HomeNetworkSession {
  int32_t state = 0;
  int64_t progress = 0;
  int32_t reads = 0;
};

bool IsHomeNetworkTask(const std::string& taskGuid);
// The session after this read moved it on; empty when the scan never ran.
std::optional<HomeNetworkSession> ReadHomeNetworkSession(SimulatedEngine& engine);
// 0 started, 183 already running, 1753 while the service is stopped.
DWORD StartHomeNetworkSession(SimulatedEngine& engine);
// A running scan ends as canceled; any other is left as it is.
DWORD StopHomeNetworkSession(SimulatedEngine& engine);
// Empty when the store keeps no results.
std::vector<BYTE> HomeNetworkResults();

}  // namespace enginesim
