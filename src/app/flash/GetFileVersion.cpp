#include "app/flash/GetFileVersion.h"

#include <new>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "modules/Version.h"

namespace {

// Room beyond the size the resource states, as the readers of the block have always given it.
constexpr DWORD kBlockSlack = 10;

}  // namespace

DWORD GetFileVersion(LPCWSTR path, DWORD& mostSignificant, DWORD& leastSignificant) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &unused);
  if (size == 0) {
    return GetLastError();
  }
  std::vector<BYTE> block;
  try {
    block.resize(static_cast<size_t>(size) + kBlockSlack);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  if (!GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data())) {
    return GetLastError();
  }
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  mostSignificant = fixed->dwFileVersionMS;
  leastSignificant = fixed->dwFileVersionLS;
  return ERROR_SUCCESS;
}
