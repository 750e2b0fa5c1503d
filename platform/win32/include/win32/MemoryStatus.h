#pragma once

// The machine's memory as GlobalMemoryStatusEx reports it: the physical memory is the real machine's.

#include <cstdint>

#include "crt/WinTypes.h"

struct MEMORYSTATUSEX {
  DWORD dwLength = 0;
  DWORD dwMemoryLoad = 0;
  uint64_t ullTotalPhys = 0;
  uint64_t ullAvailPhys = 0;
  uint64_t ullTotalPageFile = 0;
  uint64_t ullAvailPageFile = 0;
  uint64_t ullTotalVirtual = 0;
  uint64_t ullAvailVirtual = 0;
  uint64_t ullAvailExtendedVirtual = 0;
};

// `dwLength` must be sizeof(MEMORYSTATUSEX); else FALSE with ERROR_INVALID_PARAMETER. The page file is the
// physical memory and the virtual space the 2 GiB of a 32-bit program, as at home without a page file.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
