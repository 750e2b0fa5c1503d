#pragma once

// The behaviours of the firewall pages whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_PageFwUtilities = ZmBehav_Placeholder<"ZmBehav_PageFwUtilities", HANDLE_KEY | HANDLE_BEHAVIOR_EVENT>;
using ZmBehav_FW_Log = ZmBehav_Placeholder<"ZmBehav_FW_Log", HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT>;
