#pragma once

// Access-key marks go away when a window loses the keyboard or the system menu opens. The access-key
// behaviour's display flags are not there yet: the window is repainted, so nothing stale stays on screen.

#include "crt/WinTypes.h"

void HideAccessKeys(HWND htmlWindow);

namespace accesskeys {

void HideMarks(HWND htmlWindow);

}  // namespace accesskeys
