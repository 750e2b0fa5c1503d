#pragma once

#include <vector>

#include "crt/WinTypes.h"

namespace window {

// The direct children of a window, topmost first.
std::vector<HWND> ChildrenTopFirst(HWND parent);

}  // namespace window
