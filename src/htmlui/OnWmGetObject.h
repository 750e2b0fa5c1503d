#pragma once

// The accessibility answer of an HTML window to WM_GETOBJECT. `accessibilityInitialized` is the window's
// flag, set by the first request for its client area.

#include "crt/WinTypes.h"

// 0 when not answered; the window procedure then goes on as usual.
LRESULT OnWmGetObject(HWND html, WPARAM wParam, LPARAM objectId, bool& accessibilityInitialized);
