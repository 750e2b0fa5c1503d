#pragma once

// Calls about the desktop session that have nothing to act on here: they answer as an ordinary session
// of the home platform does. The cursor position is process-wide and tests may set it.

#include "crt/WinTypes.h"

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_HOTLIGHT = 26;

inline constexpr DWORD MSGFLT_ADD = 1;
inline constexpr DWORD MSGFLT_REMOVE = 2;
inline constexpr DWORD MSGFLT_ALLOW = 1;
inline constexpr DWORD MSGFLT_DISALLOW = 2;
inline constexpr DWORD MSGFLT_RESET = 0;

inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

inline constexpr DWORD ASFW_ANY = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

struct CHANGEFILTERSTRUCT {
  DWORD cbSize = sizeof(CHANGEFILTERSTRUCT);
  DWORD ExtStatus = 0;
};

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
BOOL ChangeWindowMessageFilter(UINT message, DWORD action);
BOOL ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action, CHANGEFILTERSTRUCT* status);
BOOL AllowSetForegroundWindow(DWORD processId);
// For a window of the calling thread: WM_MOUSELEAVE once mouse input goes to another window (at once when
// the pointer is not over it), WM_MOUSEHOVER once the pointer rested for the hover time (HOVER_DEFAULT:
// 400 ms on the project clock) within 4 pixels; each message ends its tracking. TME_CANCEL ends the
// tracking the flags name.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
