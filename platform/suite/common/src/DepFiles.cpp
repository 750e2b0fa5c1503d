/*
 * Wraps Win32 file calls in functions that mostly return an error code rather than leave it in the
 * last error. Opening goes through one helper that turns mode flags into access and disposition,
 * and the size query by path uses it too. Recursive folder removal works on the mapped host path
 * with std::filesystem instead. The WOW64 redirection switch is only remembered and recorded per
 * thread; no file function here consults it.
 */
#include "suite/common/DepFiles.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "machine/WindowsPath.h"
#include "win32/KernelObject.h"

namespace {

thread_local BOOL wow64Redirection = TRUE;
thread_local std::vector<BOOL> wow64RedirectionCalls;

bool StartsAtDriveRoot(std::u16string_view path) {
  return path.size() >= 3 && crt::AsciiToLower(path[0]) >= u'a' && crt::AsciiToLower(path[0]) <= u'z' &&
         path[1] == u':' && path[2] == u'\\';
}

// Wrap the call itself in this, with nothing in between, since a later call could replace the last
// error.
DWORD Answer(BOOL succeeded) { return succeeded ? ERROR_SUCCESS : GetLastError(); }

DWORD Open(LPCWSTR path, DWORD mode, HANDLE* file) {
  if (path == nullptr || file == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const bool writing = (mode & DEP_FS_WRITE) != 0;
  const DWORD access = (writing ? GENERIC_WRITE : 0) | ((mode & DEP_FS_READ) != 0 ? GENERIC_READ : 0);
  // DEP_FS_REPLACE wins over DEP_FS_EXISTING, and without it a read-only open never creates a
  // file. DEP_FS_WRITE alone gives OPEN_ALWAYS, which keeps existing content; adding
  // DEP_FS_EXISTING makes a missing file an error.
  const DWORD disposition = (mode & DEP_FS_REPLACE) != 0                ? CREATE_ALWAYS
                            : (mode & DEP_FS_EXISTING) != 0 || !writing ? OPEN_EXISTING
                                                                        : OPEN_ALWAYS;
  HANDLE opened = CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return GetLastError();
  }
  *file = opened;
  return ERROR_SUCCESS;
}

}  // namespace

DWORD dep_fsExistFile(LPCWSTR path, DWORD) {
  // Folders count as existing too, and any failure to fetch the attributes counts as absent.
  return path != nullptr && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

// Has three answers: -1 for a null path or one that cannot be mapped to the host, 0 for absent, 1
// for present.
int dep_fsExistFileX(LPCWSTR path, DWORD) {
  std::filesystem::path host;
  if (path == nullptr || machine::MapWindowsPath(path, host) != ERROR_SUCCESS) {
    return -1;
  }
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

DWORD dep_fsOpenFile(LPCWSTR path, DWORD mode, HANDLE* file, DWORD) { return Open(path, mode, file); }

DWORD dep_fsOpenFileX(LPCWSTR path, DWORD mode, HANDLE* file, DWORD) { return Open(path, mode, file); }

DWORD dep_fsReadFile(HANDLE file, LPVOID buffer, DWORD size, DWORD* read) {
  DWORD count = 0;
  const DWORD status = Answer(ReadFile(file, buffer, size, &count, nullptr));
  // The count is handed back on failure as well; success with a count of 0 for a non-empty request
  // means the end of the file.
  if (read != nullptr) {
    *read = count;
  }
  return status;
}

DWORD dep_fsWriteFile(HANDLE file, LPCVOID data, DWORD size, DWORD* written) {
  DWORD count = 0;
  DWORD status = Answer(WriteFile(file, data, size, &count, nullptr));
  // A short write counts as a failure: 60 of 100 bytes gives ERROR_WRITE_FAULT, with 60 still
  // reported in written.
  if (status == ERROR_SUCCESS && count != size) {
    status = ERROR_WRITE_FAULT;
  }
  if (written != nullptr) {
    *written = count;
  }
  return status;
}

DWORD dep_fsCloseFile(HANDLE file) { return Answer(CloseHandle(file)); }

DWORD dep_fsGetFileSize(LPCWSTR path, ULONGLONG* size) {
  if (path == nullptr || size == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  HANDLE file = nullptr;
  if (const DWORD status = Open(path, DEP_FS_READ, &file); status != ERROR_SUCCESS) {
    return status;
  }
  LARGE_INTEGER bytes{};
  const DWORD status = Answer(GetFileSizeEx(file, &bytes));
  // The status was captured before this call, so closing cannot disturb the reported error.
  CloseHandle(file);
  if (status == ERROR_SUCCESS) {
    *size = static_cast<ULONGLONG>(bytes.QuadPart);
  }
  return status;
}

// Returns the size itself rather than an error code; INVALID_FILE_SIZE marks a failure.
DWORD dep_fsGetFileSizeHandle(HANDLE file) { return GetFileSize(file, nullptr); }

DWORD dep_fsMoveFile(LPCWSTR from, LPCWSTR to, DWORD flags, DWORD) {
  if (from == nullptr || to == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return Answer(MoveFileExW(from, to, flags));
}

DWORD dep_fsDeleteFileX(LPCWSTR path, DWORD) {
  if (path == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return Answer(DeleteFileW(path));
}

DWORD dep_fsRemoveFolderRecursive(LPCWSTR folder, DWORD, DWORD, DWORD) {
  std::filesystem::path host;
  if (folder == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (const DWORD mapped = machine::MapWindowsPath(folder, host); mapped != ERROR_SUCCESS) {
    return mapped;
  }
  std::error_code error;
  // A plain file is refused here as well, because remove_all would delete it.
  if (!std::filesystem::is_directory(host, error)) {
    return ERROR_PATH_NOT_FOUND;
  }
  std::filesystem::remove_all(host, error);
  // Any removal error is reported as ERROR_ACCESS_DENIED, and part of the tree may already be gone
  // by then.
  return error ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

DWORD dep_fsExtractDriveRoot(LPWSTR path, DWORD, DWORD) {
  if (path == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::u16string plain(path);
  std::replace(plain.begin(), plain.end(), u'/', u'\\');
  // Slashes were unified first, so //?/C:/dir is recognised too and comes out as C:\dir.
  for (const std::u16string_view prefix : {std::u16string_view(u"\\\\?\\"), std::u16string_view(u"\\??\\")}) {
    if (plain.starts_with(prefix)) {
      plain.erase(0, prefix.size());
    }
  }
  if (!StartsAtDriveRoot(plain)) {
    return ERROR_INVALID_PARAMETER;
  }
  // Rewrites the caller's buffer in place; the text can only have kept its length or become
  // shorter, so it fits. Everything after the drive root is kept.
  plain.copy(path, plain.size());
  path[plain.size()] = u'\0';
  return ERROR_SUCCESS;
}

BOOL dep_fsEnableWow64FsRedirection(BOOL enable) {
  // The raw argument is recorded, while the stored state is normalised: 5 is logged as 5 but
  // remembered as TRUE.
  wow64RedirectionCalls.push_back(enable);
  const BOOL previous = wow64Redirection;
  wow64Redirection = enable ? TRUE : FALSE;
  return previous;
}

namespace dep_testing {

const std::vector<BOOL>& Wow64RedirectionCalls() { return wow64RedirectionCalls; }

void ClearWow64RedirectionCalls() { wow64RedirectionCalls.clear(); }

}  // namespace dep_testing
