#pragma once

// Where toasters stand: the screen edge the taskbar takes, the start, end and far edge of a toaster beside it,
// and the moves that keep the stack packed. Plain arithmetic over rectangles, so the stacking rules hold
// without any window.

#include <cstdint>
#include <vector>

#include "crt/WinTypes.h"

inline constexpr int32_t kTaskbarTop = 1;
inline constexpr int32_t kTaskbarLeft = 2;
inline constexpr int32_t kTaskbarRight = 3;
inline constexpr int32_t kTaskbarBottom = 4;

// The edge the taskbar takes, judged by what the work area leaves out of the screen.
int32_t TaskbarEdgeOf(const RECT& workArea, int screenWidth, int screenHeight);

// The edge every toaster stacks against; the newest toaster window sets it when it is made.
int32_t GetTaskbarEdge();
void SetTaskbarEdge(int32_t edge);

// The system's work area, read afresh.
RECT CurrentWorkArea();

// True when toasters stack along the horizontal axis (a taskbar on the left or right).
bool StacksHorizontally(int32_t edge);
// The toaster's extent along the stacking axis; 0 for an unknown edge.
LONG StackAxisSize(int32_t edge, LONG width, LONG height);

// Where a toaster that slides in from (x0, y0) stops, along the stacking axis.
LONG TargetPosition(int32_t edge, LONG x0, LONG y0, LONG width, LONG height);
// How far the window's far side lies from the taskbar side of the work area; 0 for an unknown edge.
LONG FarEdgeDistance(int32_t edge, const RECT& window, const RECT& workArea);
// The same for a toaster still sliding in, at its target position.
LONG FinalFarEdgeDistance(int32_t edge, LONG target, LONG width, LONG height, const RECT& workArea);
// Where a toaster of that size begins its slide-in, `offset` pixels beyond the taskbar side.
POINT SlideStartPosition(int32_t edge, const RECT& workArea, LONG offset, LONG width, LONG height);
// Where a toaster that was sliding out stands when it is shown again at once.
POINT ShownPosition(int32_t edge, const RECT& workArea, POINT current, LONG width, LONG height);

// Moves the point `distance` pixels toward the taskbar (away from it when negative).
POINT MovedTowardTaskbar(int32_t edge, POINT point, LONG distance);
// Keeps the size; sticking out left or top moves it in, right or bottom too, and the right and bottom win
// when it is larger than the work area.
RECT ClampToWorkArea(const RECT& rect, const RECT& workArea);

// A rectangle resized to (width, height), anchored on the taskbar side.
RECT ResizedOnTaskbarSide(int32_t edge, const RECT& rect, LONG width, LONG height);

// Milliseconds per animation step for a slide over `size` pixels in steps of `step`; a toaster smaller than
// one step takes the whole time in one step.
UINT SlidePeriod(UINT slideTime, LONG size, LONG step);

// For toasters at the bottom, in stack order: how far each must move down so that they stand on each other
// from the work area's bottom up.
std::vector<LONG> RestackDistances(LONG workAreaBottom, const std::vector<RECT>& windows);
