#pragma once

// Calls with visible effects that have nothing to show here: each is recorded for tests to read, and
// message boxes answer what the test set. Since nobody sees a message box, its caption and text are also
// written as one line on standard error and to the exit logger. Recording is process-wide and thread-safe.

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "win32/WindowStyles.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_RIGHT = 0x00080000;
inline constexpr UINT MB_RTLREADING = 0x00100000;

inline constexpr DWORD EVENT_SYSTEM_ALERT = 0x0002;
inline constexpr DWORD EVENT_SYSTEM_FOREGROUND = 0x0003;
inline constexpr DWORD EVENT_SYSTEM_MENUSTART = 0x0004;
inline constexpr DWORD EVENT_SYSTEM_MENUEND = 0x0005;
inline constexpr DWORD EVENT_SYSTEM_MENUPOPUPSTART = 0x0006;
inline constexpr DWORD EVENT_SYSTEM_MENUPOPUPEND = 0x0007;
inline constexpr DWORD EVENT_SYSTEM_DIALOGSTART = 0x0010;
inline constexpr DWORD EVENT_SYSTEM_DIALOGEND = 0x0011;
inline constexpr DWORD EVENT_OBJECT_CREATE = 0x8000;
inline constexpr DWORD EVENT_OBJECT_DESTROY = 0x8001;
inline constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
inline constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
inline constexpr DWORD EVENT_OBJECT_REORDER = 0x8004;
inline constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
inline constexpr DWORD EVENT_OBJECT_SELECTION = 0x8006;
inline constexpr DWORD EVENT_OBJECT_SELECTIONADD = 0x8007;
inline constexpr DWORD EVENT_OBJECT_SELECTIONREMOVE = 0x8008;
inline constexpr DWORD EVENT_OBJECT_SELECTIONWITHIN = 0x8009;
inline constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
inline constexpr DWORD EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
inline constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
inline constexpr DWORD EVENT_OBJECT_DESCRIPTIONCHANGE = 0x800D;
inline constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;
inline constexpr LONG OBJID_WINDOW = 0;
inline constexpr LONG OBJID_SYSMENU = -1;
inline constexpr LONG OBJID_TITLEBAR = -2;
inline constexpr LONG OBJID_MENU = -3;
inline constexpr LONG OBJID_CLIENT = -4;
inline constexpr LONG OBJID_VSCROLL = -5;
inline constexpr LONG OBJID_HSCROLL = -6;
inline constexpr LONG OBJID_CARET = -8;
inline constexpr LONG CHILDID_SELF = 0;

// Stock cursors for LoadCursorW with a null instance.
inline LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32512));
inline LPCWSTR IDC_IBEAM = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32513));
inline LPCWSTR IDC_WAIT = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32514));
inline LPCWSTR IDC_CROSS = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32515));
inline LPCWSTR IDC_SIZEWE = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32644));
inline LPCWSTR IDC_SIZENS = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32645));
inline LPCWSTR IDC_SIZEALL = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32646));
inline LPCWSTR IDC_HAND = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32649));
inline LPCWSTR IDC_APPSTARTING = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32650));

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId);
// A stock cursor's handle is its id; a module cursor's handle is an opaque value recorded by name.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// On the own process (GetCurrentProcess() or its id's handle) both log the requested code through the exit
// logger, and a non-zero one on standard error too, then end the process with the code modulo 256.
// TerminateProcess on another handle goes to that object when it is Terminable.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
[[noreturn]] void ExitProcess(UINT exitCode);

namespace win32 {

// Receives each message box's caption and text, written in place of the box nobody sees, and the line
// written before the process ends itself. The log library installs one, so the lines reach the UI log;
// before that they go to standard error only (the exit line only for a non-zero code). Null removes it.
using ExitLogger = void (*)(const char* line);
void SetExitLogger(ExitLogger logger);

// Kernel objects that TerminateProcess can end (process objects of the machine layer).
class Terminable {
 public:
  virtual ~Terminable() = default;
  virtual BOOL Terminate(UINT exitCode) = 0;
};

struct MessageBoxCall {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
};

struct WinEventCall {
  DWORD event = 0;
  HWND window = nullptr;
  LONG objectId = 0;
  LONG childId = 0;
};

// What the next message boxes answer; IDOK until set.
void SetMessageBoxAnswer(int answer);
std::vector<MessageBoxCall> RecordedMessageBoxes();
std::vector<WinEventCall> RecordedWinEvents();
std::vector<HCURSOR> RecordedCursors();
// Forgets every recorded call and sets the message-box answer back to IDOK.
void ClearRecorders();

}  // namespace win32
