#pragma once

// Whether the user works in a window of the page: the active window of the foreground thread, as the system
// reports it, is the window or one of its ancestors.

#include "crt/WinTypes.h"

bool IsOwnWindowActive(HWND window);
