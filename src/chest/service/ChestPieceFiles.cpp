/*
 * Opens a file anew for each piece, moves to the place, transfers the bytes and closes it again,
 * so nothing stays open between two calls of a transfer. The handle wrapper also closes the file
 * when a later step throws.
 */
#include "chest/service/ChestPieceFiles.h"

#include "chest/store/ChestFailure.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Files.h"
#include "win32/UniqueHandle.h"

namespace {

win32::UniqueHandle OpenOrThrow(const std::u16string& path, DWORD access, DWORD share, DWORD disposition) {
  win32::UniqueHandle file(
      CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    chestThrowLastError();
  }
  return file;
}

void MoveTo(HANDLE file, int64_t distance, DWORD method) {
  LARGE_INTEGER where{};
  where.QuadPart = distance;
  if (!SetFilePointerEx(file, where, nullptr, method)) {
    chestThrowLastError();
  }
}

void WriteAll(HANDLE file, const BYTE* data, DWORD length) {
  // No bytes means no write, so `data` may be null then; chestWriteWholeFile still leaves an empty
  // file.
  if (length == 0) {
    return;
  }
  DWORD written = 0;
  if (!WriteFile(file, data, length, &written, nullptr) || written != length) {
    chestThrowLastError();
  }
}

}  // namespace

DWORD chestReadPiece(const std::u16string& path, uint64_t offset, BYTE* buffer, DWORD size) {
  // Other readers are admitted, but the open fails while someone holds the file for writing.
  const win32::UniqueHandle file = OpenOrThrow(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  MoveTo(file.get(), static_cast<int64_t>(offset), FILE_BEGIN);
  DWORD read = 0;
  // Reading at or past the end succeeds with 0 bytes: a file of 1000 bytes read from offset 1000
  // answers 0, not a failure.
  if (!ReadFile(file.get(), buffer, size, &read, nullptr)) {
    chestThrowLastError();
  }
  return read;
}

void chestWriteWholeFile(const std::u16string& path, const BYTE* data, DWORD length) {
  const win32::UniqueHandle file = OpenOrThrow(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  WriteAll(file.get(), data, length);
}

void chestAppendPiece(const std::u16string& path, const BYTE* data, DWORD length) {
  // OPEN_EXISTING makes a piece for a file that is gone fail instead of starting a new file
  // without its beginning.
  const win32::UniqueHandle file = OpenOrThrow(path, GENERIC_WRITE, 0, OPEN_EXISTING);
  MoveTo(file.get(), 0, FILE_END);
  WriteAll(file.get(), data, length);
}
