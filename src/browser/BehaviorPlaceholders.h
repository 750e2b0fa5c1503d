#pragma once

// The behaviours of the embedded-browser windows whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_RCResponse = ZmBehav_Placeholder<"ZmBehav_RCResponse">;
using ZmBehav_RemoteContent = ZmBehav_Placeholder<"ZmBehav_RemoteContent">;
using ZmBehav_PageMarket = ZmBehav_Placeholder<"ZmBehav_PageMarket">;
