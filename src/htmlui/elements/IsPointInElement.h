#pragma once

#include "hlengine/EngineTypes.h"

// True when the point, relative to the root of the element's document, lies inside the element's border box,
// edges included; false for no element.
bool IsPointInElement(HELEMENT element, int x, int y);
