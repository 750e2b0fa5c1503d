#pragma once

// Private messages that the tray window answers for the rest of the program.

#include "crt/WinTypes.h"

// The next step of a command sequence: wParam the window the step acts on, lParam the sequence id. The
// tray window answers it by starting that step and returns 1.
inline constexpr UINT WM_ZM_SEQUENCE_STEP = 0x8005;
