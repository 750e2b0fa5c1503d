/*
 * Implements the Win32 calls for temporary names, full, long and short paths and the current
 * directory. A path argument is normalized or mapped to a host path, checked on the host where the
 * call needs an existing object, and the answer goes out through CopyTextOut. Failures set the
 * last error and answer 0 or FALSE. The current directory itself is kept by the machine module,
 * not here.
 */
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "FsSupport.h"
#include "MachineFolders.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Paths.h"
#include "machine/SystemErrors.h"
#include "machine/UniqueFd.h"
#include "machine/WindowsPath.h"

namespace {

std::u16string WithTrailingSeparator(std::u16string path) {
  if (!path.ends_with(u'\\')) {
    path += u'\\';
  }
  return path;
}

// Only the low 16 bits count, in upper case without padding: 0x1002A gives 2A.
std::u16string HexNumber(UINT number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", number & 0xFFFF);
  return crt::Utf8ToUtf16(digits);
}

// Serves both the long and the short form, so a short path is simply the long one. The object must
// exist; an error while checking counts as not found.
DWORD ExistingLongPath(LPCWSTR path, LPWSTR buffer, DWORD bufferLength) {
  std::filesystem::path host;
  if (path == nullptr) {
    return crt::FailWith<DWORD>(ERROR_INVALID_PARAMETER, 0);
  }
  if (const DWORD error = machine::MapWindowsPath(fs::ArgumentText(path), host); error != ERROR_SUCCESS) {
    return crt::FailWith<DWORD>(error, 0);
  }
  std::error_code ignored;
  if (!std::filesystem::exists(host, ignored)) {
    return crt::FailWith<DWORD>(ERROR_FILE_NOT_FOUND, 0);
  }
  return fs::CopyTextOut(machine::ToWindowsPath(host), buffer, bufferLength);
}

}  // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::filesystem::path host;
  // The folder is created so that callers can use it at once; a failure here does not change the
  // answer.
  if (machine::MapWindowsPath(fs::kTemp, host) == ERROR_SUCCESS) {
    std::error_code ignored;
    std::filesystem::create_directories(host, ignored);
  }
  return fs::CopyTextOut(WithTrailingSeparator(fs::kTemp), buffer, bufferLength);
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName) {
  if (pathName == nullptr || tempFileName == nullptr) {
    return crt::FailWith<UINT>(ERROR_INVALID_PARAMETER, 0);
  }
  const std::u16string folder = WithTrailingSeparator(std::u16string(fs::ArgumentText(pathName)));
  const std::u16string prefix(fs::ArgumentText(prefixString).substr(0, 3));
  auto nameOf = [&](UINT number) { return folder + prefix + HexNumber(number) + u".tmp"; };
  // A number given by the caller only forms the name: no file is created and none is looked for.
  if (unique != 0) {
    const std::u16string name = nameOf(unique);
    fs::CopyTextOut(name, tempFileName, MAX_PATH);
    return unique & 0xFFFF;
  }
  // Mixing the process id with a stack address lets processes and threads start their search at
  // different numbers, which keeps collisions few.
  const UINT start = static_cast<UINT>(::getpid() ^ static_cast<UINT>(reinterpret_cast<uintptr_t>(&unique))) & 0xFFFF;
  for (UINT attempt = 0; attempt < 0x10000; ++attempt) {
    // Zero is replaced by 1, because a result of 0 tells the caller that the call failed.
    const UINT number = ((start + attempt) & 0xFFFF) == 0 ? 1 : (start + attempt) & 0xFFFF;
    std::filesystem::path host;
    if (const DWORD error = fs::MapExistingFolderPath(nameOf(number).c_str(), host); error != ERROR_SUCCESS) {
      return crt::FailWith<UINT>(error == ERROR_PATH_NOT_FOUND ? ERROR_DIRECTORY : error, 0);
    }
    // O_EXCL makes the check and the creation one step, so two callers cannot get the same name.
    // The descriptor closes at the end of the pass and the empty file stays to reserve it.
    machine::UniqueFd fd(::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.IsValid()) {
      fs::CopyTextOut(nameOf(number), tempFileName, MAX_PATH);
      return number;
    }
    // Only a name already taken is worth another number; other errors would meet the next one too.
    if (errno != EEXIST) {
      return crt::FailWith<UINT>(machine::ErrorFromErrno(errno), 0);
    }
  }
  return crt::FailWith<UINT>(ERROR_FILE_EXISTS, 0);
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  if (fileName == nullptr) {
    return crt::FailWith<DWORD>(ERROR_INVALID_PARAMETER, 0);
  }
  std::u16string normalized;
  if (const DWORD error = machine::NormalizeWindowsPath(fs::ArgumentText(fileName), normalized);
      error != ERROR_SUCCESS) {
    return crt::FailWith<DWORD>(error, 0);
  }
  const DWORD answer = fs::CopyTextOut(normalized, buffer, bufferLength);
  // CopyTextOut answers exactly the length only when it copied, so filePart is left alone when the
  // buffer was too small. For C:\a\b.txt the last separator is at 4 and filePart points at buffer
  // + 5; a path ending in a backslash gives null.
  if (filePart != nullptr && answer == normalized.size()) {
    const size_t lastSeparator = normalized.find_last_of(u'\\');
    *filePart = lastSeparator + 1 < normalized.size() ? buffer + lastSeparator + 1 : nullptr;
  }
  return answer;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  return fs::CopyTextOut(machine::CurrentDirectory(), buffer, bufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName) {
  if (pathName == nullptr) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::filesystem::path host;
  if (const DWORD error = machine::MapWindowsPath(fs::ArgumentText(pathName), host); error != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(error, FALSE);
  }
  std::error_code ignored;
  if (!std::filesystem::is_directory(host, ignored)) {
    return crt::FailWith<BOOL>(std::filesystem::exists(host, ignored) ? ERROR_DIRECTORY : ERROR_FILE_NOT_FOUND, FALSE);
  }
  // The host path is converted back, so what is stored is the mapped form and not the caller's
  // spelling.
  machine::SetCurrentDirectory(machine::ToWindowsPath(host));
  return TRUE;
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength) {
  return ExistingLongPath(shortPath, longPath, bufferLength);
}

DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength) {
  return ExistingLongPath(longPath, shortPath, bufferLength);
}
