#pragma once

// The command verbs whose clicks the analytics module reports whatever the settings say: every one is matched
// whole, exactly and with its letter case, against an entry's label. The setting "TrackingCommands" can only
// add to them.

#include <array>
#include <string>

extern const std::array<std::u16string, 69> DefaultTrackingCommands;
