#pragma once

// Whether the engine runs some scan now, whichever task it is.

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"

// True when a session of some scan task is running, paused or suspended. A failed enumeration reads as none.
bool IsAnyScanRunning(IZemroCore& core, IZemroLog& log);
