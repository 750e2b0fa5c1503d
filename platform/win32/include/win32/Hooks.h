#pragma once

// Per-thread window hooks: only the computer-based-training hook's window-creation call, which lets a
// framework attach its object to a window before the window's first message.

#include "crt/WinTypes.h"
#include "win32/Messages.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_CBT = 5;
inline constexpr int HCBT_CREATEWND = 3;

struct CBT_CREATEWNDW {
  CREATESTRUCTW* lpcs = nullptr;
  HWND hwndInsertAfter = nullptr;
};

// Only WH_CBT hooks of the calling thread (threadId = GetCurrentThreadId()) are supported.
HHOOK SetWindowsHookExW(int hookType, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
