#pragma once

// The icon a window shows in the desktop's task list: the one it answers WM_GETICON with, else its class's, else
// its owner's, up the chain of owners; drawn at the system's icon size as _NET_WM_ICON wants it (width, height, then
// ARGB pixels, not premultiplied).

#include <cstdint>
#include <vector>

#include "crt/WinTypes.h"

namespace x11 {

// Null for a window without an icon.
HICON IconOf(HWND window);
// Empty when the icon cannot be drawn.
std::vector<uint32_t> NetWmIcon(HWND window, HICON icon);

}  // namespace x11
