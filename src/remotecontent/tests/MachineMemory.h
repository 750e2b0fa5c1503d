#pragma once

// Request addresses carry the installed memory, which is the real machine's: tests write it as the program does.

#include <cstdint>
#include <string>

#include "crt/Format.h"
#include "win32/MemoryStatus.h"

namespace remotecontenttest {

// The value of "p_ram": the physical memory in MiB.
inline std::u16string MachineMemoryMiB() {
  MEMORYSTATUSEX memory;
  memory.dwLength = sizeof memory;
  GlobalMemoryStatusEx(&memory);
  return crt::FormatW(u"%d", static_cast<int32_t>(memory.ullTotalPhys >> 20));
}

}  // namespace remotecontenttest
