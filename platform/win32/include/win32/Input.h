#pragma once

// Synthesised input: keys sent with SendInput or keybd_event go to the focus window (else the foreground
// window) as key messages, or to a hot key when they press a registered combination; every input is
// recorded for tests. GetKeyState follows the key messages a thread dispatches; GetAsyncKeyState the
// input as it is sent. Injected input moves the last-input time.

#include <vector>

#include "crt/WinTypes.h"

struct MOUSEINPUT {
  LONG dx = 0;
  LONG dy = 0;
  DWORD mouseData = 0;
  DWORD dwFlags = 0;
  DWORD time = 0;
  ULONG_PTR dwExtraInfo = 0;
};

struct KEYBDINPUT {
  WORD wVk = 0;
  WORD wScan = 0;
  DWORD dwFlags = 0;
  DWORD time = 0;
  ULONG_PTR dwExtraInfo = 0;
};

struct HARDWAREINPUT {
  DWORD uMsg = 0;
  WORD wParamL = 0;
  WORD wParamH = 0;
};

struct INPUT {
  DWORD type = 0;
  union {
    MOUSEINPUT mi;
    KEYBDINPUT ki;
    HARDWAREINPUT hi;
  };
  INPUT() : mi() {}
};

inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;
inline constexpr DWORD INPUT_HARDWARE = 2;
inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_UNICODE = 0x0004;
inline constexpr DWORD KEYEVENTF_SCANCODE = 0x0008;

struct LASTINPUTINFO {
  UINT cbSize = sizeof(LASTINPUTINFO);
  DWORD dwTime = 0;
};

// `size` must be sizeof(INPUT); answers the number of inputs taken.
UINT SendInput(UINT count, const INPUT* inputs, int size);
void keybd_event(BYTE virtualKey, BYTE scan, DWORD flags, ULONG_PTR extraInfo);
// Negative (high bit) while down; bit 0 toggles with each press.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetLastInputInfo(LASTINPUTINFO* info);

namespace win32 {

// Every input SendInput and keybd_event took, oldest first.
std::vector<INPUT> SentInputs();
void ClearSentInputs();
void SetLastInputTime(DWORD tick);
// Called as a key message is dispatched, so the thread's key state follows what it handles.
void NoteKeyMessage(UINT message, WPARAM virtualKey);
// Called as input is queued for a window: it counts as the user's.
void NoteUserInput();

}  // namespace win32
