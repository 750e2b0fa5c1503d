/*
 * Carries out the Windows calls on files and folders with POSIX calls on the host. The calls map
 * their Windows paths to host paths before they touch an entry, mostly through StatPath, and then
 * catch the cases in which the two systems would answer differently. A failure is reported through
 * the return value, with a Windows code as the thread's last error. No state is kept between
 * calls.
 */
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "AdministratorFolders.h"
#include "FsSupport.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "machine/SystemErrors.h"

namespace {

// Maps a path argument and looks it up; the error when either fails.
DWORD StatPath(LPCWSTR path, std::filesystem::path& host, struct stat& status) {
  if (const DWORD error = fs::MapExistingFolderPath(path, host); error != ERROR_SUCCESS) {
    return error;
  }
  // stat follows symbolic links, so a link is judged by what it points to.
  return ::stat(host.c_str(), &status) == 0 ? ERROR_SUCCESS : machine::ErrorFromErrno(errno);
}

// Without `replace`, copy_file itself reports EEXIST for an existing target, which becomes
// ERROR_FILE_EXISTS here instead of going through the general translation.
BOOL CopyFileContents(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
  std::error_code error;
  const auto options =
      replace ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  if (!std::filesystem::copy_file(from, to, options, error)) {
    return crt::FailWith<BOOL>(error.value() == EEXIST ? ERROR_FILE_EXISTS : machine::ErrorFromErrno(error.value()),
                               FALSE);
  }
  return TRUE;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR fileName) {
  std::filesystem::path host;
  struct stat status {};
  if (const DWORD error = StatPath(fileName, host, status); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  // Caught before unlink, whose error for a folder differs between hosts.
  if (S_ISDIR(status.st_mode)) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  return ::unlink(host.c_str()) == 0 ? TRUE : crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  std::filesystem::path from;
  struct stat status {};
  if (const DWORD error = StatPath(existing, from, status); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  std::filesystem::path to;
  if (const DWORD error = fs::MapExistingFolderPath(target, to); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  if (fs::IsRefusedToStandardUser(to)) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  struct stat targetStatus {};
  // rename would replace an existing file without asking, so the Windows rules are applied first.
  // A folder is not replaced even with MOVEFILE_REPLACE_EXISTING. A path moved onto itself skips
  // these checks.
  if (::stat(to.c_str(), &targetStatus) == 0 && from != to) {
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
      return crt::FailWith<BOOL>(ERROR_ALREADY_EXISTS, FALSE);
    }
    if (S_ISDIR(targetStatus.st_mode)) {
      return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
    }
  }
  if (::rename(from.c_str(), to.c_str()) == 0) {
    return TRUE;
  }
  // rename cannot cross file systems and reports EXDEV. A file may then be copied if the caller
  // allowed it; a folder fails.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) != 0 && !S_ISDIR(status.st_mode)) {
    // Overwriting is allowed because an existing target got this far only with
    // MOVEFILE_REPLACE_EXISTING. The source is removed only after the copy succeeded.
    return CopyFileContents(from, to, true) && ::unlink(from.c_str()) == 0 ? TRUE : FALSE;
  }
  return crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
}

// Passes no MOVEFILE_REPLACE_EXISTING, so an existing target makes the move fail.
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED); }

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  std::filesystem::path from;
  struct stat status {};
  if (const DWORD error = StatPath(existing, from, status); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  if (S_ISDIR(status.st_mode)) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  std::filesystem::path to;
  if (const DWORD error = fs::MapExistingFolderPath(target, to); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  // The flag is turned round: a nonzero failIfExists means do not replace.
  return CopyFileContents(from, to, !failIfExists);
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  std::filesystem::path host;
  struct stat status {};
  if (const DWORD error = StatPath(fileName, host, status); error != ERROR_SUCCESS) {
    return crt::FailWith<DWORD>(error, INVALID_FILE_ATTRIBUTES);
  }
  return fs::AttributesOf(status);
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || information == nullptr) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::filesystem::path host;
  struct stat status {};
  if (const DWORD error = StatPath(fileName, host, status); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = fs::AttributesOf(status);
  // The last write time stands in for the creation time, so the two are equal.
  data->ftCreationTime = fs::ToFileTime(status.st_mtim);
  data->ftLastAccessTime = fs::ToFileTime(status.st_atim);
  data->ftLastWriteTime = fs::ToFileTime(status.st_mtim);
  // A folder reports 0 whatever the host says. The size is split into halves: 5,368,709,120 bytes
  // give high 1 and low 1,073,741,824.
  const uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::filesystem::path host;
  struct stat status {};
  if (const DWORD error = StatPath(fileName, host, status); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  // Accepted without effect: taking write permission from a host folder would stop files from
  // being created in it.
  if (S_ISDIR(status.st_mode)) {
    return TRUE;
  }
  // Setting read-only takes the write bit from everyone, so 0664 becomes 0444; clearing it gives
  // back only the owner's, so 0444 becomes 0644. Other attributes are ignored.
  const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? (status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                                  : (status.st_mode | S_IWUSR);
  // The mask drops the file type bits that st_mode carries beside the permissions.
  return ::chmod(host.c_str(), mode & 07777) == 0 ? TRUE : crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security) {
  std::filesystem::path host;
  if (const DWORD error = fs::MapExistingFolderPath(pathName, host); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  // The descriptor is recognised by its address, not its contents; any other one gives the
  // ordinary 0755.
  const bool ownerOnly = security != nullptr && security->lpSecurityDescriptor == OwnerOnlySecurityDescriptor();
  return ::mkdir(host.c_str(), ownerOnly ? 0700 : 0755) == 0
             ? TRUE
             : crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  std::filesystem::path host;
  struct stat status {};
  if (const DWORD error = StatPath(pathName, host, status); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  if (!S_ISDIR(status.st_mode)) {
    return crt::FailWith<BOOL>(ERROR_DIRECTORY, FALSE);
  }
  // rmdir removes only an empty folder, so one with entries fails here.
  return ::rmdir(host.c_str()) == 0 ? TRUE : crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
}
