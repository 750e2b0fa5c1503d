#pragma once

// The behaviours of the tray, toasters and popups whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_VirusFound = ZmBehav_Placeholder<"ZmBehav_VirusFound">;
