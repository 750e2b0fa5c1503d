#pragma once

// The behaviours of the settings pages whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_PropertyListAlerts =
    ZmBehav_Placeholder<"ZmBehav_PropertyListAlerts",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
