#pragma once

// A window system that draws menus lets the user pick from them: a menu shown without a scripted choice is
// handed to it, and its answer is the user's pick.

#include <functional>

#include "win32/Menus.h"

namespace win32 {

// Runs on the thread that shows the menu until the user picked an item (its id) or dismissed it (0).
using MenuTracker = std::function<UINT(const ShownMenu& menu)>;
// An empty tracker (the default) draws nothing: the menu answers the scripted choice or none.
void SetMenuTracker(MenuTracker tracker);

}  // namespace win32
