#pragma once

// Small answers of the application object that come from the engine's settings.

#include "engine/interfaces/IZemroCore.h"

inline constexpr int64_t kSbcContactLifetimeSeconds = 2'592'000;

// True when the last contact with the suite's cloud ("SBCLastContact", seconds since 1970, 0 when unreadable)
// is less than 30 days ago.
bool IsSbcContactRecent(IZemroCore* core);
// "DisableIaccessible": 0 says a screen reader is active, 2 says none is; anything else (or no engine, or a
// failed read) leaves the answer to what was seen at start.
bool ScreenReaderActive(IZemroCore* core, bool seenAtStart);
