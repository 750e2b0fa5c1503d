#pragma once

// Opening processes by id and asking their image path: this process (under the program's path), the
// children it started and the processes a test declared (with their image paths).

#include "crt/WinTypes.h"

inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_VM_READ = 0x0010;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
inline constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

// An unknown process fails with 87, as at home.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
// Only the main module (null) is known. A short buffer gets the truncated, terminated path and the answer
// is its length; 0 with the error on failure.
DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size);
