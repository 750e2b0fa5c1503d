#pragma once

// How long a popup stays, in seconds, and whether a remote-content popup may wait in the queue.

#include <cstdint>

#include "engine/interfaces/IZemroCore.h"

// The default display time of a message popup of that type; 30 when the setting is missing or without a core.
int32_t GetPopupDurationByType(IZemroCore* core, int32_t messageType);
// The display time of a remote-content popup of that element; "RemotePopupDuration" overrides it when set.
int32_t GetRemotePopupDuration(IZemroCore* core, int32_t elementId);
// 1 when a remote-content popup of that remote kind may be deferred, else 0.
int32_t IsSpecialPopupType(int32_t remoteKind);
