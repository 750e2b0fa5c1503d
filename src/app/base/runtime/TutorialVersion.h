#pragma once

// The tutorial is shown once per program version.

#include <string>

#include "engine/interfaces/IZemroCore.h"

// The engine's program version word in decimal.
std::u16string GetTutorialVersionKey(IZemroCore& core);
// The version the tutorial was last shown for is this one; false when it cannot be read.
bool IsTutorialShownForThisVersion(IZemroCore& core);
