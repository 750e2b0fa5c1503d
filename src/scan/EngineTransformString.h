#pragma once

// Paths as the engine's scan areas.

#include <string>

#include "engine/interfaces/IZemroCore.h"

// Replaces the path list in `text` with the engine's scan-area text for it and releases the engine's copy. A
// failed conversion answers the engine's status; a conversion that gives no text answers 0. Either leaves `text`
// as it is.
DWORD EngineTransformString(IZemroCore& core, std::u16string& text);
