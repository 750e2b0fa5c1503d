#pragma once

// The settings-password prompt an engine thread needs: the prompt is a window, so it runs on the tray window's
// thread while the engine's thread waits.

#include <cstdint>

#include "crt/WinTypes.h"

// 1 when the user may go on; 0 without a tray window.
int32_t AskSettingsPasswordViaTray(HWND trayWindow, UINT area);
