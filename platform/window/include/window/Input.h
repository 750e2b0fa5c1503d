#pragma once

#include "crt/WinTypes.h"

namespace window {

// Input by coordinates: the deepest visible window at a point of a top-level window's client area gets
// the mouse messages, in its own client coordinates, queued as the system's input would arrive.
BOOL MoveMouseTo(HWND topLevel, POINT point);
BOOL ClickAt(HWND topLevel, POINT point);
BOOL PressAt(HWND topLevel, POINT point);
BOOL ReleaseAt(HWND topLevel, POINT point);
BOOL RightClickAt(HWND topLevel, POINT point);
// Down, up, the double click and up again, as a window class with CS_DBLCLKS receives them.
BOOL DoubleClickAt(HWND topLevel, POINT point);
// The window pressed at `from` keeps the mouse until the release at `to`, as a captured window would:
// it gets the move and the release in its own client coordinates wherever they fall.
BOOL DragFromTo(HWND topLevel, POINT from, POINT to);
// WM_MOUSEWHEEL goes to the window at the point, whether or not it has the focus, as the home system's default
// ("scroll inactive windows") has it; the point is on the screen.
BOOL WheelAt(HWND topLevel, POINT point, int delta);

// Keys through SendInput, to the focus window: a press is down then up.
BOOL KeyDown(WORD virtualKey);
BOOL KeyUp(WORD virtualKey);
BOOL PressKey(WORD virtualKey);

// The deepest visible window at a point of a top-level window, and the point in its client coordinates.
HWND WindowAtPoint(HWND topLevel, POINT& point);

}  // namespace window
