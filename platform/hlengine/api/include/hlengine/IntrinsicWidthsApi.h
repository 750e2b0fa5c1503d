#pragma once

// The engine's published measure of an element's content, answered by the renderer's layout.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

// The narrowest width the element's content fits in and the width it takes with no line broken, in pixels;
// HLDOM_OPERATION_FAILED for an element that is not shown or while no renderer measures.
HLDOM_RESULT HTMLayoutGetElementIntrinsicWidths(HELEMENT he, INT* pMinWidth, INT* pMaxWidth);
// The height the element's content takes laid out at a width, measured as the widths are; failing as they do.
HLDOM_RESULT HTMLayoutGetElementIntrinsicHeight(HELEMENT he, INT forWidth, INT* pHeight);
