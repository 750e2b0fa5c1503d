#pragma once

// Access-key marks go away when a window loses the keyboard or the system menu opens.

#include "crt/WinTypes.h"

void HideAccessKeys(HWND htmlWindow);
