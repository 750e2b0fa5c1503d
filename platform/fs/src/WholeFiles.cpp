/*
 * Reads a file into a string and replaces a file's content as one step. Replacing writes a sibling
 * file named with ".new", flushes it and then moves it over the target, so a failed write leaves
 * the old content in place.
 */
#include "fs/WholeFiles.h"

#include "FsSupport.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "win32/KernelObject.h"

namespace fs {
namespace {

// Loops because one WriteFile may take fewer bytes than asked; the final SetEndOfFile cuts the
// file where the writing stopped.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return false;
    }
    // A successful write of nothing would otherwise repeat forever.
    if (written == 0) {
      return crt::FailWith(ERROR_WRITE_FAULT, false);
    }
    bytes.remove_prefix(written);
  }
  return SetEndOfFile(file) != FALSE;
}

}  // namespace

std::optional<std::string> ReadWholeFile(HANDLE file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) {
    return std::nullopt;
  }
  // Keeps the remaining length within a DWORD, which the cast for ReadFile below relies on.
  if (size.QuadPart >= (LONGLONG{1} << 32)) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file, bytes.data() + done, wanted, &read, nullptr)) {
      return std::nullopt;
    }
    // The file may have shrunk since its size was taken; the string is then cut to what was read.
    if (read == 0) {
      break;
    }
    done += read;
  }
  bytes.resize(done);
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::u16string& path) {
  HANDLE opened =
      CreateFileW(path.c_str(), FILE_READ_DATA, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  const OpenedFile file(opened);
  return ReadWholeFile(file.get());
}

bool ReplaceWholeFile(const std::u16string& path, std::string_view bytes, LPSECURITY_ATTRIBUTES security) {
  const std::u16string temporary = path + u".new";
  // A leftover from an interrupted replacement would make CREATE_NEW fail.
  DeleteFileW(temporary.c_str());
  {
    HANDLE created = CreateFileW(temporary.c_str(), FILE_WRITE_DATA, kShareAll, security, CREATE_NEW, 0, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      return false;
    }
    const OpenedFile file(created);
    if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
      return DiscardAfterFailure(temporary);
    }
  }
  // The scope above has ended, so the new file's handle is closed before the move.
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return DiscardAfterFailure(temporary);
  }
  return true;
}

}  // namespace fs
