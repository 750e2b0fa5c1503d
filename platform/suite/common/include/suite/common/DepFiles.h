#pragma once

// kdwCmnOS's file calls over the file handles of the machine prefix. Every call answers ERROR_SUCCESS or
// the error, unless it says otherwise.

#include <vector>

#include "crt/WinTypes.h"

// Open modes are bit sets: read, write, the file must exist, the file is replaced. The sharing bits (0x10,
// 0x20) and the access hints above them are accepted and have no effect: every file is opened shared for
// reading only. So 17 and 0x10080035 open an existing file for reading, 10 makes a new file for writing.
inline constexpr DWORD DEP_FS_READ = 0x1;
inline constexpr DWORD DEP_FS_WRITE = 0x2;
inline constexpr DWORD DEP_FS_EXISTING = 0x4;
inline constexpr DWORD DEP_FS_REPLACE = 0x8;

// 1 when the file or folder exists, else 0 (flags are not used).
DWORD dep_fsExistFile(LPCWSTR path, DWORD flags);
// 1 when it exists, 0 when not, negative for a path that cannot name anything.
int dep_fsExistFileX(LPCWSTR path, DWORD flags);
DWORD dep_fsOpenFile(LPCWSTR path, DWORD mode, HANDLE* file, DWORD reserved);
DWORD dep_fsOpenFileX(LPCWSTR path, DWORD mode, HANDLE* file, DWORD reserved);
DWORD dep_fsReadFile(HANDLE file, LPVOID buffer, DWORD size, DWORD* read);
DWORD dep_fsWriteFile(HANDLE file, LPCVOID data, DWORD size, DWORD* written);
DWORD dep_fsCloseFile(HANDLE file);
DWORD dep_fsGetFileSize(LPCWSTR path, ULONGLONG* size);
// The size, or INVALID_FILE_SIZE with the last error set.
DWORD dep_fsGetFileSizeHandle(HANDLE file);
// `flags` are MoveFileExW's.
DWORD dep_fsMoveFile(LPCWSTR from, LPCWSTR to, DWORD flags, DWORD reserved);
DWORD dep_fsDeleteFileX(LPCWSTR path, DWORD flags);
// Removes the folder and everything in it; the options are not used.
DWORD dep_fsRemoveFolderRecursive(LPCWSTR folder, DWORD option1, DWORD option2, DWORD option3);
// Rewrites `path` in place into the plain form of a local path: a device prefix ("\\?\", "\??\") goes and
// slashes become backslashes. `flags` and `kind` are accepted and have no effect here. ERROR_SUCCESS, or
// ERROR_INVALID_PARAMETER, with the path unchanged, for one that does not start at a drive's root.
DWORD dep_fsExtractDriveRoot(LPWSTR path, DWORD flags, DWORD kind);
// Switches the calling thread's WOW64 file-system redirection and answers the previous state (on at first).
BOOL dep_fsEnableWow64FsRedirection(BOOL enable);

namespace dep_testing {

// What the calling thread passed to dep_fsEnableWow64FsRedirection, oldest first, so tests can see that a
// caller switched redirection off around its work and put it back after.
const std::vector<BOOL>& Wow64RedirectionCalls();
void ClearWow64RedirectionCalls();

}  // namespace dep_testing
