#pragma once

// The tray windows are hidden message windows under class names other processes look for; their classes
// need nothing but the name and the default window procedure, which MFC's subclassing replaces.

#include "crt/WinTypes.h"

namespace notify {

// A second registration in the same process fails harmlessly: the class is there.
void RegisterHiddenWindowClass(LPCWSTR name);

}  // namespace notify
