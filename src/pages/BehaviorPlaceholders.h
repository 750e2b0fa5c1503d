#pragma once

// The behaviours of the status, shields, update and statistics pages whose classes are still to come: each answers to
// its name and handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_RealTimeTraficChart = ZmBehav_Placeholder<"ZmBehav_RealTimeTraficChart">;
using ZmBehav_PageProvider = ZmBehav_Placeholder<"ZmBehav_PageProvider">;
using ZmBehav_FwSwitch = ZmBehav_Placeholder<"ZmBehav_FwSwitch">;
using ZmBehav_PageShields = ZmBehav_Placeholder<"ZmBehav_PageShields">;
using ZmBehav_PageStatistics = ZmBehav_Placeholder<"ZmBehav_PageStatistics">;
using ZmBehav_PageUpdate = ZmBehav_Placeholder<"ZmBehav_PageUpdate">;
using ZmBehav_Version = ZmBehav_Placeholder<"ZmBehav_Version">;
using ZmBehav_Password = ZmBehav_Placeholder<"ZmBehav_Password">;
using ZmBehav_GA = ZmBehav_Placeholder<"ZmBehav_GA">;
using ZmBehav_PageSecurity = ZmBehav_Placeholder<"ZmBehav_PageSecurity">;
using ZmBehav_Tunnelix = ZmBehav_Placeholder<"ZmBehav_Tunnelix">;
using ZmBehav_PopupHideForSSID = ZmBehav_Placeholder<"ZmBehav_PopupHideForSSID">;
using ZmBehav_TwinkleLed = ZmBehav_Placeholder<"ZmBehav_TwinkleLed">;
using ZmBehav_TrafficLed = ZmBehav_Placeholder<"ZmBehav_TrafficLed">;
using ZmBehav_Shields = ZmBehav_Placeholder<"ZmBehav_Shields">;
using ZmBehav_HomeNetworkSecurity = ZmBehav_Placeholder<"ZmBehav_HomeNetworkSecurity">;
