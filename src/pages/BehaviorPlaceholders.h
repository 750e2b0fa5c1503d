#pragma once

// The behaviours of the status, shields, update and statistics pages whose classes are still to come: each answers to
// its name and handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_FwSwitch = ZmBehav_Placeholder<"ZmBehav_FwSwitch">;
using ZmBehav_Password = ZmBehav_Placeholder<"ZmBehav_Password">;
using ZmBehav_GA = ZmBehav_Placeholder<"ZmBehav_GA">;
using ZmBehav_PopupHideForSSID = ZmBehav_Placeholder<"ZmBehav_PopupHideForSSID">;
using ZmBehav_HomeNetworkSecurity = ZmBehav_Placeholder<"ZmBehav_HomeNetworkSecurity">;
