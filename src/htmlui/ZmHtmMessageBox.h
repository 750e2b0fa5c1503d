#pragma once

// The program's message box. Until the HTML message box page is there, the framework's message box shows the
// text with the type's buttons and its answer is returned.

#include "crt/WinTypes.h"

// A null parent means the desktop window.
int ZmHtmMessageBox(LPCWSTR text, UINT type, UINT countDownButton, bool countDownEnabled, HWND parent);
