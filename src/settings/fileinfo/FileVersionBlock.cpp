#include "settings/fileinfo/FileVersionBlock.h"

#include <new>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "modules/Version.h"

namespace {

// Room beyond the size the resource states, as the readers of the block have always given it.
constexpr DWORD kBlockSlack = 10;

}  // namespace

DWORD ReadFileVersionBlock(LPCWSTR path, std::vector<BYTE>& block) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &unused);
  if (size == 0) {
    return GetLastError();
  }
  try {
    block.assign(static_cast<size_t>(size) + kBlockSlack, 0);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  if (!GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data())) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}
