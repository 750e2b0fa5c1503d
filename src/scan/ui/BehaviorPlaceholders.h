#pragma once

// The behaviours of the scan pages and dialogs whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_ExplorerScans = ZmBehav_Placeholder<"ZmBehav_ExplorerScans">;
using ZmBehav_SsaverScanPopup = ZmBehav_Placeholder<"ZmBehav_SsaverScanPopup">;
using ZmBehav_SpecialScanList = ZmBehav_Placeholder<"ZmBehav_SpecialScanList">;
