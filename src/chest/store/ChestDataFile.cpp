#include "chest/store/ChestDataFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/base/Base.h"
#include "suite/common/DepFiles.h"
#include "suite/common/SimpleCode.h"
#include "win32/UniqueHandle.h"

namespace {

constexpr DWORD kOpenExistingForReading = 0x10080035;
constexpr DWORD kCreateForWriting = 10;

void ThrowIfFailed(DWORD result) {
  if (result != ERROR_SUCCESS) {
    chestThrow(result);
  }
}

win32::UniqueHandle OpenWithSuite(LPCWSTR path, DWORD mode) {
  HANDLE file = nullptr;
  ThrowIfFailed(dep_fsOpenFileX(path, mode, &file, 0));
  return win32::UniqueHandle(file);
}

uint64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    chestThrowLastError();
  }
  return static_cast<uint64_t>(size.QuadPart);
}

void WriteAll(HANDLE file, const uint8_t* bytes, DWORD count) {
  DWORD written = 0;
  if (!WriteFile(file, bytes, count, &written, nullptr)) {
    chestThrowLastError();
  }
  if (written != count) {
    chestThrow(ERROR_WRITE_FAULT);
  }
}

DWORD ReadSome(HANDLE file, std::vector<uint8_t>& buffer) {
  DWORD read = 0;
  if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
    chestThrowLastError();
  }
  return read;
}

// Deletes the file it names when it goes before Keep(): what a failed step began does not stay behind.
class PartialFile {
 public:
  explicit PartialFile(std::u16string path) : path_(std::move(path)) {}
  ~PartialFile() {
    file_.reset();
    if (!kept_) {
      DeleteFileW(path_.c_str());
    }
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  void Hold(win32::UniqueHandle file) { file_ = std::move(file); }
  HANDLE get() const { return file_.get(); }
  void Keep() {
    file_.reset();
    kept_ = true;
  }

 private:
  std::u16string path_;
  win32::UniqueHandle file_;
  bool kept_ = false;
};

void CopyScrambled(HANDLE source, HANDLE target) {
  std::vector<uint8_t> block(kChestBlockSize);
  for (DWORD read = ReadSome(source, block); read != 0; read = ReadSome(source, block)) {
    cyphSimpleCode(block.data(), read, 0, 0);
    WriteAll(target, block.data(), read);
  }
}

bool HasHeader(HANDLE dataFile) {
  std::vector<uint8_t> head(kChestDataFileHeader.size());
  const DWORD read = ReadSome(dataFile, head);
  if (read == head.size() && std::equal(head.begin(), head.end(), kChestDataFileHeader.begin())) {
    return true;
  }
  if (SetFilePointer(dataFile, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    chestThrowLastError();
  }
  return false;
}

void CopyRestored(HANDLE dataFile, HANDLE target, bool scrambled) {
  std::vector<uint8_t> block(kChestBlockSize);
  for (DWORD read = ReadSome(dataFile, block); read != 0; read = ReadSome(dataFile, block)) {
    if (scrambled) {
      cyphSimpleCode(block.data(), read, 0, 0);
    } else {
      std::for_each_n(block.begin(), read, [](uint8_t& byte) { byte = static_cast<uint8_t>(~byte); });
    }
    DWORD written = 0;
    ThrowIfFailed(dep_fsWriteFile(target, block.data(), read, &written));
  }
}

}  // namespace

void chestWriteDataFile(DWORD number, LPCWSTR source) {
  win32::UniqueHandle plain = OpenWithSuite(source, kOpenExistingForReading);
  if (SizeOf(plain.get()) > kChestLargestContent) {
    chestThrow(ERROR_FILE_TOO_LARGE);
  }
  const std::u16string path = chestDataFilePath(number);
  win32::UniqueHandle created(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!created) {
    chestThrowLastError();
  }
  PartialFile dataFile(path);
  dataFile.Hold(std::move(created));
  WriteAll(dataFile.get(), kChestDataFileHeader.data(), static_cast<DWORD>(kChestDataFileHeader.size()));
  CopyScrambled(plain.get(), dataFile.get());
  dataFile.Keep();
}

void chestExtractDataFile(DWORD number, LPCWSTR target) {
  win32::UniqueHandle dataFile(CreateFileW(chestDataFilePath(number).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!dataFile) {
    chestThrowLastError();
  }
  ThrowIfFailed(basValidatePath(target, 0));
  win32::UniqueHandle opened = OpenWithSuite(target, kCreateForWriting);
  PartialFile plain(target);
  plain.Hold(std::move(opened));
  CopyRestored(dataFile.get(), plain.get(), HasHeader(dataFile.get()));
  plain.Keep();
}
