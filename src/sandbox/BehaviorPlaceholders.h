#pragma once

// The behaviours of the sandbox and safe-browsing desktop whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_SMDesktopIcon = ZmBehav_Placeholder<"ZmBehav_SMDesktopIcon">;
using ZmBehav_SM_Desktop = ZmBehav_Placeholder<"ZmBehav_SM_Desktop">;
