#pragma once

// The process's standing with the system: its shutdown order, its working set and the names of the window
// station and desktop its threads run on. There is one station ("WinSta0"); a thread runs on "Default" unless
// SetThreadDesktop (UserDesktops.h) attached it elsewhere, and the calls without an effect here are recorded for
// tests to read.

#include <vector>

#include "crt/WinTypes.h"

using HWINSTA = HANDLE;
using HDESK = HANDLE;

inline constexpr int UOI_FLAGS = 1;
inline constexpr int UOI_NAME = 2;
inline constexpr int UOI_TYPE = 3;

BOOL SetProcessShutdownParameters(DWORD level, DWORD flags);
BOOL SetProcessWorkingSetSize(HANDLE process, SIZE_T minimum, SIZE_T maximum);
HWINSTA GetProcessWindowStation();
// The handle the thread was attached with, else a pseudo handle of "Default".
HDESK GetThreadDesktop(DWORD threadId);
// UOI_NAME of the station or a desktop: the name with its terminator, in bytes; ERROR_INSUFFICIENT_BUFFER
// (with the size needed) when it does not fit, ERROR_INVALID_HANDLE for another handle and
// ERROR_INVALID_PARAMETER for another index.
BOOL GetUserObjectInformationW(HANDLE object, int index, PVOID buffer, DWORD size, LPDWORD needed);
// There is no input method here: the thread id (-1 for the whole process) is recorded.
BOOL ImmDisableIME(DWORD threadId);

namespace win32 {

struct ShutdownParametersCall {
  DWORD level = 0;
  DWORD flags = 0;
};

struct WorkingSetCall {
  HANDLE process = nullptr;
  SIZE_T minimum = 0;
  SIZE_T maximum = 0;
};

std::vector<ShutdownParametersCall> RecordedShutdownParameters();
std::vector<WorkingSetCall> RecordedWorkingSetCalls();
std::vector<DWORD> RecordedImeDisables();
// Forgets all three.
void ClearProcessSettingsRecorders();

}  // namespace win32
