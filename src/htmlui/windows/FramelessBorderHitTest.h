#pragma once

#include "crt/WinTypes.h"

// The resize border a frameless sizable window draws in its page: 12-pixel corner squares, 6 pixels at the
// top, bottom and left, 5 at the right. HTNOWHERE when the point is not on the border.
LRESULT FramelessBorderHitTest(const RECT& window, POINT point);
