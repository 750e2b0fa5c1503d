#pragma once

// Real child processes for programs inside the machine prefix. A child shares the machine: it gets the
// prefix through ZM_PREFIX, its own Windows image path through ZM_IMAGE_PATH, CreateProcessW's command line as
// written through ZM_COMMAND_LINE and its desktop (the start-up record's, else the caller's) through ZM_DESKTOP.
// The process handle is signalled when the child ends; closing it neither waits for nor ends the child. Each
// child started is a process creation for WMI's subscribers (com/Wbem.h), under its image file name.

#include "crt/WinTypes.h"
#include "win32/Event.h"

inline constexpr DWORD DEBUG_PROCESS = 0x00000001;
inline constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
inline constexpr DWORD CREATE_DEFAULT_ERROR_MODE = 0x04000000;
inline constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

struct STARTUPINFOW {
  DWORD cb = sizeof(STARTUPINFOW);
  LPWSTR lpReserved = nullptr;
  LPWSTR lpDesktop = nullptr;
  LPWSTR lpTitle = nullptr;
  DWORD dwX = 0;
  DWORD dwY = 0;
  DWORD dwXSize = 0;
  DWORD dwYSize = 0;
  DWORD dwXCountChars = 0;
  DWORD dwYCountChars = 0;
  DWORD dwFillAttribute = 0;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  WORD cbReserved2 = 0;
  LPBYTE lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The program is the application name, else the command line's first token (quoted when it holds blanks);
// the rest of the command line is split into arguments by the home platform's rules. CREATE_SUSPENDED
// is not honoured: the child starts at once (its thread handle is the process handle). The environment
// block and handle inheritance are ignored.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE until the child has ended.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
DWORD GetProcessId(HANDLE process);
// The window system answers it (win32/Desktop.h): one definition, however a program links.
BOOL AllowSetForegroundWindow(DWORD processId);
