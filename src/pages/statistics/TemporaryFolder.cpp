/*
 * Builds the path of a named file in the temporary folder, in its Windows form and in the host
 * form mapped from it.
 */
#include "pages/statistics/TemporaryFolder.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "fs/Paths.h"
#include "machine/WindowsPath.h"

namespace {

constexpr DWORD kTemporaryFolderCapacity = 0x8000;

}  // namespace

std::optional<TemporaryFile> TemporaryFileNamed(const std::u16string& name) {
  std::vector<WCHAR> folder(kTemporaryFolderCapacity);
  const DWORD length = GetTempPathW(kTemporaryFolderCapacity, folder.data());
  // When the buffer is too small the call returns the size it needs, so a length at or past the
  // capacity means no path was written.
  if (length == 0 || length >= kTemporaryFolderCapacity) {
    return std::nullopt;
  }
  // GetTempPathW ends the folder with a backslash, so the name follows directly.
  TemporaryFile file{std::u16string(folder.data(), length) + name, {}};
  if (machine::MapWindowsPath(file.windowsPath, file.host) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return file;
}
