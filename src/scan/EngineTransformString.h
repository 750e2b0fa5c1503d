#pragma once

// Paths as the engine's scan areas.

#include <string>

#include "engine/interfaces/IZemroCore.h"

// Replaces the path list in `text` with the engine's scan-area text for it and answers true; leaves it as it is
// and answers false when the engine converts nothing.
bool EngineTransformString(IZemroCore& core, std::u16string& text);
