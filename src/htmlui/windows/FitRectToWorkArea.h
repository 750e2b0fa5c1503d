#pragma once

#include "crt/WinTypes.h"

// Moves the rectangle into the work area: up when it sticks out at the bottom, left when at the right, down or
// right when it lies off the top or left. One larger than the work area keeps its top-left corner inside.
void FitRectToWorkArea(RECT& rect, const RECT& workArea);
