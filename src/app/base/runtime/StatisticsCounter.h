#pragma once

// The counters of the statistics page and its script bridge, by name, for a period of the engine log
// (0 day, 1 week, 2 month, 3 year).

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroLog.h"

// 0 without the log or when the count cannot be read.
DWORD GetStatisticsCounter(IZemroLog* log, const char16_t* name, DWORD period);
