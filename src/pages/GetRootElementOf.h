#pragma once

#include "hlengine/EngineTypes.h"

// The root element of the HTML window that holds the element, held for the caller, who releases it; null when
// the element is in no window.
HELEMENT GetRootElementOf(HELEMENT element);
