#include "chest/store/ChestFileIo.h"

#include <algorithm>

#include "chest/store/ChestFailure.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/common/DepFiles.h"
#include "suite/common/SimpleCode.h"

void chestThrowIfFailed(DWORD result) {
  if (result != ERROR_SUCCESS) {
    chestThrow(result);
  }
}

win32::UniqueHandle chestOpenWithSuite(LPCWSTR path, DWORD mode) {
  HANDLE file = nullptr;
  chestThrowIfFailed(dep_fsOpenFileX(path, mode, &file, 0));
  return win32::UniqueHandle(file);
}

uint64_t chestFileSize(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    chestThrowLastError();
  }
  return static_cast<uint64_t>(size.QuadPart);
}

void chestWriteAll(HANDLE file, const uint8_t* bytes, DWORD count) {
  DWORD written = 0;
  if (!WriteFile(file, bytes, count, &written, nullptr)) {
    chestThrowLastError();
  }
  if (written != count) {
    chestThrow(ERROR_WRITE_FAULT);
  }
}

DWORD chestReadSome(HANDLE file, std::vector<uint8_t>& buffer) {
  DWORD read = 0;
  if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
    chestThrowLastError();
  }
  return read;
}

void chestRestoreBlock(uint8_t* bytes, DWORD count, bool scrambled) {
  if (scrambled) {
    cyphSimpleCode(bytes, count, 0, 0);
  } else {
    std::for_each_n(bytes, count, [](uint8_t& byte) { byte = static_cast<uint8_t>(~byte); });
  }
}

ChestPartialFile::~ChestPartialFile() {
  file_.reset();
  if (!kept_) {
    DeleteFileW(path_.c_str());
  }
}
