#pragma once

// The popups a window's page shows now (menus, drop-down lists), which stand above the window's children.

#include <vector>

#include "crt/WinTypes.h"

namespace hlengine {
class Document;
}

namespace window {

// Their border boxes, in the client coordinates of the page's window.
std::vector<RECT> ShownPopupRects(hlengine::Document& document);
// Whether the point of the screen lies in one of them.
bool InShownPopup(HWND window, POINT screen);

}  // namespace window
