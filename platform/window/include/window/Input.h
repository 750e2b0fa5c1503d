#pragma once

#include "crt/WinTypes.h"

namespace window {

// Input by coordinates: the deepest visible window at a point of a top-level window's client area gets
// the mouse messages, in its own client coordinates, queued as the system's input would arrive.
BOOL MoveMouseTo(HWND topLevel, POINT point);
BOOL ClickAt(HWND topLevel, POINT point);

// The deepest visible window at a point of a top-level window, and the point in its client coordinates.
HWND WindowAtPoint(HWND topLevel, POINT& point);

}  // namespace window
