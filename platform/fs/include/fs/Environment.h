#pragma once

// The Windows environment of the simulated machine: its own variables (SystemRoot, ProgramFiles, APPDATA,
// TEMP, USERPROFILE ...), not the Linux process's, with names compared without regard to case.

#include "crt/WinTypes.h"

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// Answers the size needed with the terminator; "%NAME%" of an unknown variable stays as written.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
