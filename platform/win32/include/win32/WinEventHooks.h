#pragma once

// WinEvent hooks beside the WinEvent recorder: every NotifyWinEvent is recorded and then handed to the
// hooks whose range holds it. Callbacks run out of context, as at home: on the thread that set the hook,
// while it retrieves its messages (GetMessageW, PeekMessageW), never inside NotifyWinEvent.

#include "crt/WinTypes.h"

struct HWINEVENTHOOK__;
using HWINEVENTHOOK = HWINEVENTHOOK__*;
using WINEVENTPROC = void (*)(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId, LONG childId,
                              DWORD eventThread, DWORD eventTime);

inline constexpr DWORD WINEVENT_OUTOFCONTEXT = 0x0000;
inline constexpr DWORD WINEVENT_SKIPOWNTHREAD = 0x0001;
inline constexpr DWORD WINEVENT_SKIPOWNPROCESS = 0x0002;
inline constexpr DWORD WINEVENT_INCONTEXT = 0x0004;
inline constexpr DWORD EVENT_MIN = 0x00000001;
inline constexpr DWORD EVENT_MAX = 0x7FFFFFFF;

// `processId` and `threadId` 0 take events of every thread; otherwise only those raised on that thread
// (this is one process). WINEVENT_SKIPOWNPROCESS then leaves nothing. Null without a procedure or with
// an empty range.
HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE module, WINEVENTPROC procedure, DWORD processId,
                              DWORD threadId, DWORD flags);
// On the thread that set the hook; events still queued for it are dropped.
BOOL UnhookWinEvent(HWINEVENTHOOK hook);
