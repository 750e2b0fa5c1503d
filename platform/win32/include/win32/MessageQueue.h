#pragma once

// Per-thread message queues. GetMessageW serves inbound sends in place, then answers posted messages,
// input, the quit request, paint requests and due timers, in that order; it blocks until the next timer
// on the installed clock. A send to a window of another thread blocks the sender and serves the sends
// addressed to it meanwhile, as at home.

#include "crt/WinTypes.h"
#include "win32/Messages.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using SENDASYNCPROC = void (*)(HWND, UINT, ULONG_PTR, LRESULT);

DWORD GetCurrentThreadId();

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            DWORD_PTR* result);
// Queues the message like a send but does not wait for it.
BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID reserved);
BOOL ReplyMessage(LRESULT result);

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
DWORD GetMessageTime();
UINT RegisterWindowMessageW(LPCWSTR name);

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
BOOL UpdateWindow(HWND window);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);

namespace win32 {

// Puts a keyboard or mouse message into the input queue of the window's thread, behind posted messages,
// as the system's input would arrive. Mouse input for a window of a disabled top-level window is dropped (FALSE).
BOOL QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The pointer left the thread's windows for another program's, behind the input queued before: once the
// thread takes it, the window TrackMouseEvent watches gets its WM_MOUSELEAVE and no window of the thread is
// under the pointer any more.
BOOL QueuePointerLeave(DWORD threadId);

}  // namespace win32
