#pragma once

// The behaviours of the firewall pages whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_FW_Cleanup = ZmBehav_Placeholder<"ZmBehav_FW_Cleanup">;
using ZmBehav_FW_BlockedAppList = ZmBehav_Placeholder<"ZmBehav_FW_BlockedAppList">;
