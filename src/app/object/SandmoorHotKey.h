#pragma once

// The safe-browsing desktop's hot key. It lives on the tray window, which switches to that desktop when
// either registration fires: the key itself and, for a digit, the same digit on the numeric pad.

#include "crt/WinTypes.h"
#include "notify/core/TrayWindowMessages.h"

namespace app {

using ::kSandmoorHotKeyId;
using ::kSandmoorKeypadHotKeyId;

// Drops both registrations of `window`, then registers the combination when `enabled` is not 0. Without a
// modifier only a function key (F1 to F24) is taken, so that typing never switches desktops; space without
// a modifier registers nothing and still answers true. Disabled: true when either registration was dropped.
bool RegisterSandmoorHotKey(HWND window, int enabled, int ctrl, int alt, int shift, int win, BYTE key);

}  // namespace app
