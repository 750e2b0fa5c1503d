#pragma once

// An element's "p" attribute is text a page could have written itself: the address it holds is taken for a window
// object only when it is the object of one of the window's own child windows.

#include "crt/WinTypes.h"

class CWnd;

// The child window object of `window` (at any depth) whose address is `object`; null when there is none.
CWnd* FindChildWindowObject(HWND window, const void* object);
