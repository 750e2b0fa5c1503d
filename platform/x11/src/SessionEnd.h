#pragma once

// The desktop session ends for the program as the home system ends a session: each top-level window of the
// UI thread is asked whether it may end (WM_QUERYENDSESSION) and then told the answer (WM_ENDSESSION), by
// sent messages the UI thread serves while it waits for messages. The program leaves through its own
// session-end path. From any thread but the UI thread.

#include "crt/WinTypes.h"

namespace x11 {

// False when a window asked to stay (each was told the session goes on).
bool EndSessionOf(DWORD uiThread);

}  // namespace x11
