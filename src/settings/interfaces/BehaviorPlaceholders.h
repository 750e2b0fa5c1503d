#pragma once

// The behaviours of the settings pages whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_PropertyListTree =
    ZmBehav_Placeholder<"ZmBehav_PropertyListTree",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_PropertyListExclud =
    ZmBehav_Placeholder<"ZmBehav_PropertyListExclud",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_PropertyListAlerts =
    ZmBehav_Placeholder<"ZmBehav_PropertyListAlerts",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_PropertyListSSL =
    ZmBehav_Placeholder<"ZmBehav_PropertyListSSL",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_PropertyListFWAddresses =
    ZmBehav_Placeholder<"ZmBehav_PropertyListFWAddresses",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_PropertyListFWPacketRules =
    ZmBehav_Placeholder<"ZmBehav_PropertyListFWPacketRules",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_PropertyListSandmoor =
    ZmBehav_Placeholder<"ZmBehav_PropertyListSandmoor",
                        HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL>;
using ZmBehav_Validation = ZmBehav_Placeholder<"ZmBehav_Validation">;
using ZmBehav_GlobalExclusions = ZmBehav_Placeholder<"ZmBehav_GlobalExclusions">;
using ZmBehav_PropertyListFileExclusions = ZmBehav_Placeholder<"ZmBehav_PropertyListFileExclusions">;
