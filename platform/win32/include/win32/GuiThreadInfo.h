#pragma once

// What the system knows about a thread's user interface: its active, focus and capture windows.

#include "crt/WinTypes.h"

struct GUITHREADINFO {
  DWORD cbSize = sizeof(GUITHREADINFO);
  DWORD flags = 0;
  HWND hwndActive = nullptr;
  HWND hwndFocus = nullptr;
  HWND hwndCapture = nullptr;
  HWND hwndMenuOwner = nullptr;
  HWND hwndMoveSize = nullptr;
  HWND hwndCaret = nullptr;
  RECT rcCaret{};
};

// Thread 0 is the thread of the foreground window. FALSE with ERROR_INVALID_PARAMETER for a record of another
// size or a thread without a message queue, and when no window is in the foreground.
BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info);
