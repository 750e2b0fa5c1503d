/*
 * Fills a memory report from the system's page counts, giving physical memory for the page file as
 * well and a fixed 2 GiB for the virtual space.
 */
#include "win32/MemoryStatus.h"

#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

constexpr uint64_t kProgramAddressSpace = uint64_t{2} << 30;
constexpr uint64_t kPercent = 100;

// sysconf answers -1 for a value it cannot give; that becomes 0 here instead of a huge unsigned
// count.
uint64_t Pages(int name) {
  const long pages = sysconf(name);
  return pages > 0 ? static_cast<uint64_t>(pages) : 0;
}

}  // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint64_t pageSize = Pages(_SC_PAGESIZE);
  const uint64_t total = Pages(_SC_PHYS_PAGES) * pageSize;
  const uint64_t available = Pages(_SC_AVPHYS_PAGES) * pageSize;
  status->ullTotalPhys = total;
  status->ullAvailPhys = available;
  // The zero test prevents a division by zero. With 2 of 8 GiB available, 2 * 100 / 8 is 25, so
  // the load is 75.
  status->dwMemoryLoad = total == 0 ? 0 : static_cast<DWORD>(kPercent - available * kPercent / total);
  status->ullTotalPageFile = total;
  status->ullAvailPageFile = available;
  status->ullTotalVirtual = kProgramAddressSpace;
  status->ullAvailVirtual = kProgramAddressSpace;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}
