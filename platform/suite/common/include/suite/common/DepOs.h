#pragma once

// kdwCmnOS's system questions and threads, answered from the machine's system facts.

#include "crt/WinTypes.h"
#include "win32/OsFacts.h"

// The suite's system number: 12 for Windows 5.1 and 5.2, 13 for 6.0, then one more for each later version
// (6.1 gives 14 ... 10.0 gives 17).
DWORD dep_osGetID();
// Fills an OSVERSIONINFOW (276 bytes) or OSVERSIONINFOEXW (284 bytes), told apart by its size field:
// ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for another size.
DWORD dep_osGetWinVer(OSVERSIONINFOW* info);
BOOL dep_osIsWin64();
// Whether this (32-bit) program runs under WOW64.
BOOL dep_osIsWow64();
BOOL dep_osIsWinVistaOrBetter();
// The Windows system folder with its trailing backslash ("C:\Windows\system32\") into `buffer` of `size`
// units: ERROR_SUCCESS or ERROR_INSUFFICIENT_BUFFER.
DWORD dep_osGetSystemDir(LPWSTR buffer, DWORD size);

using DEP_THREAD_START = DWORD (*)(void* argument);
// A running thread's handle, null on failure (last error set).
HANDLE dep_osBeginThread(DEP_THREAD_START start, void* argument);
// WAIT_OBJECT_0 when the thread ended within the time, WAIT_TIMEOUT otherwise, WAIT_FAILED for a bad handle.
DWORD dep_osWaitForThread(HANDLE thread, DWORD milliseconds);
DWORD dep_osCloseThread(HANDLE thread);
