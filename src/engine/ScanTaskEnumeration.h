#pragma once

// Walks the engine's scan tasks.

#include <functional>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// The engine's buffers for a task GUID hold this many characters.
inline constexpr DWORD kTaskGuidSize = 260;

// Calls `visit` with each scan task until it answers false; closes the enumeration, also after a failed
// start, and answers that.
DWORD ForEachScanTask(IZemroCore& core, const std::function<bool(LPCWSTR task)>& visit);
