#pragma once

#include "crt/WinTypes.h"

namespace win32 {

// Queues the event for every hook that wants it, from the thread that raised it.
void DeliverWinEvent(DWORD event, HWND window, LONG objectId, LONG childId);

}  // namespace win32
