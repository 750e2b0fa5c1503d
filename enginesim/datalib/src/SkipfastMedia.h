#pragma once

// The drives the clean-up service can write its boot media to, from the engine's state (EngineState.h): burners
// as "name,device id" lines, USB drives as "number,name,volume id,device id" lines, in one text with "\n" between
// the lines. Nothing is written to a drive; the journal names the one asked for.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

// 1753 while the engine service is stopped.
DWORD ListSkipfastCdDrives(SimulatedEngine& engine, std::u16string& drives);
DWORD ListSkipfastUsbDrives(SimulatedEngine& engine, std::u16string& drives);
// 0 for a drive of the list; 1168 for any other, 1753 while the engine service is stopped.
DWORD BurnSkipfastCdOn(SimulatedEngine& engine, const std::string& deviceId);
DWORD CreateSkipfastUsbOn(SimulatedEngine& engine, int32_t volumeId, int32_t deviceId);

}  // namespace enginesim
