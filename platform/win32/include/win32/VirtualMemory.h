#pragma once

// Pages of the process's address space, committed zeroed and read-write, released as a whole.

#include "crt/WinTypes.h"

inline constexpr DWORD MEM_COMMIT = 0x00001000;
inline constexpr DWORD MEM_RESERVE = 0x00002000;
inline constexpr DWORD MEM_RELEASE = 0x00008000;
inline constexpr DWORD PAGE_READWRITE = 0x04;

// Only new read-write regions (`address` null, MEM_COMMIT): null and ERROR_INVALID_PARAMETER otherwise,
// ERROR_NOT_ENOUGH_MEMORY when the pages cannot be had.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_RELEASE with size 0 of a region's start, as at home; anything else fails with ERROR_INVALID_PARAMETER.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
