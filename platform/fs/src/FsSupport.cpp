/*
 * Gathers the small conversions that the file calls share: argument text, path mapping, copying
 * results out, and turning POSIX times and modes into their Windows forms.
 */
#include "FsSupport.h"

#include <algorithm>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "machine/WindowsPath.h"
#include "win32/KernelObject.h"

namespace fs {

void HandleCloser::operator()(HANDLE handle) const { CloseHandle(handle); }

// Deleting may overwrite the last error, so the original one is saved first and restored with the
// false result.
bool DiscardAfterFailure(const std::u16string& file) {
  const DWORD error = GetLastError();
  DeleteFileW(file.c_str());
  return crt::FailWith(error, false);
}

std::u16string_view ArgumentText(LPCWSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, crt::WideLength(text));
}

DWORD MapExistingFolderPath(LPCWSTR path, std::filesystem::path& host) {
  if (path == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (const DWORD error = machine::MapWindowsPath(ArgumentText(path), host); error != ERROR_SUCCESS) {
    return error;
  }
  std::error_code ignored;
  // Only the parent folder must exist; the last component may be missing, so files can still be
  // created.
  return std::filesystem::is_directory(host.parent_path(), ignored) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

DWORD CopyTextOut(const std::u16string& text, LPWSTR buffer, DWORD bufferLength) {
  // Five characters need a buffer of six: with five the result is 6 and nothing is copied, with
  // six it is 5.
  if (buffer == nullptr || bufferLength <= text.size()) {
    return static_cast<DWORD>(text.size() + 1);
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<DWORD>(text.size());
}

FILETIME ToFileTime(const struct timespec& time) {
  constexpr uint64_t kUnixEpochIn100ns = 116444736000000000ULL;
  // Counts in steps of 100 ns, so 1 second and 500 ns add 10000005 to the epoch offset.
  const uint64_t units =
      kUnixEpochIn100ns + static_cast<uint64_t>(time.tv_sec) * 10000000ULL + static_cast<uint64_t>(time.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

DWORD AttributesOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) {
    return FILE_ATTRIBUTE_DIRECTORY;
  }
  // Only the owner's write bit decides whether a file is read-only.
  return (status.st_mode & S_IWUSR) == 0 ? FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_ARCHIVE;
}

}  // namespace fs
