/*
 * Serves page allocations from anonymous private mappings and remembers their sizes, because
 * munmap needs a length and VirtualFree is given none.
 */
#include "win32/VirtualMemory.h"

#include <map>
#include <mutex>

#include <sys/mman.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

std::mutex g_mutex;
// Start address to requested size, guarded by `g_mutex`. An address inside a region is not a key,
// so VirtualFree refuses it.
std::map<LPVOID, SIZE_T> g_regions;

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
  // Only committed read-write memory at an address the system chooses is offered; anything else is
  // refused.
  if (address != nullptr || size == 0 || (allocationType & MEM_COMMIT) == 0 || protect != PAGE_READWRITE) {
    return crt::FailWith<LPVOID>(ERROR_INVALID_PARAMETER, nullptr);
  }
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    return crt::FailWith<LPVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  const std::lock_guard lock(g_mutex);
  g_regions[pages] = size;
  return pages;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  if (freeType != MEM_RELEASE || size != 0) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  const std::lock_guard lock(g_mutex);
  const auto region = g_regions.find(address);
  if (region == g_regions.end()) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  ::munmap(region->first, region->second);
  g_regions.erase(region);
  return TRUE;
}
