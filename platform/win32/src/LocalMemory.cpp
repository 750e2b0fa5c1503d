#include "win32/LocalMemory.h"

#include <cstdlib>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  // A zero-byte request still yields a distinct block that LocalFree accepts.
  const size_t size = bytes == 0 ? 1 : bytes;
  void* block = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return block;
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
