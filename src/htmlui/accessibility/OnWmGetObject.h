#pragma once

// The accessibility answer of an HTML window to WM_GETOBJECT. `accessibilityInitialized` is the window's
// flag, set by the first request for its client area: that request gives the page its accessible objects,
// puts the access-key marks up and remembers that an accessibility client uses the program.

#include "crt/WinTypes.h"

// The client area answers with the root element's server, any other object id (once initialised) with the
// server of the element whose UID it is; 0 when not answered, and the window procedure then goes on.
LRESULT OnWmGetObject(HWND html, WPARAM wParam, LPARAM objectId, bool& accessibilityInitialized);
