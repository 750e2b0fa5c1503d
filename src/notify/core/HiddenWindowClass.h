#pragma once

// The program's hidden windows (the tray windows, whose class names other processes look for, and the owner
// window) need a class with nothing but its name and the default window procedure, which MFC's subclassing
// replaces.

#include "crt/WinTypes.h"

namespace notify {

// A second registration in the same process fails harmlessly: the class is there.
void RegisterHiddenWindowClass(LPCWSTR name);

}  // namespace notify
