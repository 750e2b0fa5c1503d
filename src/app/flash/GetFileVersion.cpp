/*
 * Reads a file's version resource into a local block and copies the two version words out of its
 * fixed information, leaving both outputs untouched on failure.
 */
#include "app/flash/GetFileVersion.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "modules/Version.h"
#include "settings/fileinfo/FileVersionBlock.h"

DWORD GetFileVersion(LPCWSTR path, DWORD& mostSignificant, DWORD& leastSignificant) {
  std::vector<BYTE> block;
  if (const DWORD error = ReadFileVersionBlock(path, block); error != ERROR_SUCCESS) {
    return error;
  }
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  // Points into block, so the words must be copied before it goes.
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  mostSignificant = fixed->dwFileVersionMS;
  leastSignificant = fixed->dwFileVersionLS;
  return ERROR_SUCCESS;
}
