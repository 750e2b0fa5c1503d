/*
 * Keeps data files, index entries and the chest's size count in step. An addition checks the
 * limits, takes a number, writes the data file and then records it in the index; a deletion lowers
 * the count by the size the file had.
 */
#include "chest/store/ChestEntryFiles.h"

#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestFailure.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/common/DepFiles.h"
#include "suite/log/LogModule.h"
#include "win32/UniqueHandle.h"

namespace {

constexpr DWORD kOpenExistingForReading = 0x10080035;

uint64_t SourceSize(LPCWSTR source) {
  HANDLE opened = nullptr;
  if (const DWORD result = dep_fsOpenFileX(source, kOpenExistingForReading, &opened, 0); result != ERROR_SUCCESS) {
    chestThrow(result);
  }
  win32::UniqueHandle file(opened);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    chestThrowLastError();
  }
  return static_cast<uint64_t>(size.QuadPart);
}

}  // namespace

DWORD chestAddFileEntry(LPCWSTR source, const ChestValuePair* pairs, DWORD count) {
  const uint64_t contentSize = SourceSize(source);
  if (contentSize > kChestLargestContent) {
    chestThrow(ERROR_FILE_TOO_LARGE);
  }
  // The header counts too: 1000 bytes of content are tested and added as 1008.
  const uint64_t dataFileSize = contentSize + kChestDataFileHeader.size();
  chestTestQuota(dataFileSize);
  const DWORD number = chestAllocId();
  // Outside the try block because chestWriteDataFile removes its own unfinished file; the block
  // below covers the steps after it.
  chestWriteDataFile(number, source);
  try {
    chestAddEntry(number, pairs, count);
    chestSetNewId(chestNextNumber(number));
    chestAddToSize(dataFileSize);
    chestSaveIndex();
  } catch (...) {
    DeleteFileW(chestDataFilePath(number).c_str());
    throw;
  }
  return number;
}

bool chestDeleteDataFile(DWORD number) {
  const std::u16string path = chestDataFilePath(number);
  // Read first, since the size is out of reach once the file is gone.
  const uint64_t size = chestFileSizeOrZero(path);
  if (!DeleteFileW(path.c_str())) {
    logDebugA(7, "Error %lu in %s", GetLastError(), "DeleteFile");
    return false;
  }
  chestSubtractFromSize(size);
  return true;
}

uint64_t chestFileSizeOrZero(const std::u16string& path) {
  const win32::UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  // An empty file and one that cannot be opened or measured all give 0.
  return file && GetFileSizeEx(file.get(), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}
