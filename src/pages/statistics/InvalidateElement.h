#pragma once

// Invalidates the element's border box in its window, without erasing.

#include "hlengine/EngineTypes.h"

void InvalidateElement(HELEMENT element);
