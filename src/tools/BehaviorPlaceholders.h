#pragma once

// The behaviours of the tools whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_Skipfast = ZmBehav_Placeholder<"ZmBehav_Skipfast">;
