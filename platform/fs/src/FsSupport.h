#pragma once

// Shared by the file-system functions: error translation, path arguments and the home platform's rules
// for copying texts out.

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "crt/WinTypes.h"
#include "fs/Files.h"

namespace fs {

// An open file handle, closed with CloseHandle.
struct HandleCloser {
  void operator()(HANDLE handle) const;
};
using OpenedFile = std::unique_ptr<void, HandleCloser>;

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Deletes a file a failed write left, keeping the failure's error; answers false.
bool DiscardAfterFailure(const std::u16string& file);

std::u16string_view ArgumentText(LPCWSTR text);

// Maps a path argument; ERROR_INVALID_PARAMETER for null, ERROR_PATH_NOT_FOUND when the folder that
// would hold it does not exist.
DWORD MapExistingFolderPath(LPCWSTR path, std::filesystem::path& host);

// Copies `text` with its terminator when it fits: answers its length; otherwise the size needed with the
// terminator, copying nothing.
DWORD CopyTextOut(const std::u16string& text, LPWSTR buffer, DWORD bufferLength);

FILETIME ToFileTime(const struct timespec& time);

DWORD AttributesOf(const struct stat& status);

// Takes what a write of `wanted` bytes may put on disk under the tests' write budget (all of it when
// there is none); when that is less, the write fails afterwards with WriteBudgetSpent().
DWORD TakeFromWriteBudget(DWORD wanted);
DWORD WriteBudgetSpent();

}  // namespace fs
