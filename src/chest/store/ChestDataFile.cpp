/*
 * Converts between plain files and the chest's data files, one block at a time. Writing puts the
 * header first and then the scrambled blocks; extracting looks for the header to choose how blocks
 * are restored, and builds the result in a ChestReplacement that takes the target's place at the
 * end. Failures are thrown, and the file guards then remove what was begun.
 */
#include "chest/store/ChestDataFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestFileIo.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/base/Base.h"
#include "suite/common/DepFiles.h"
#include "suite/common/SimpleCode.h"
#include "win32/UniqueHandle.h"

namespace {

void CopyScrambled(HANDLE source, HANDLE target) {
  std::vector<uint8_t> block(kChestBlockSize);
  for (DWORD read = chestReadSome(source, block); read != 0; read = chestReadSome(source, block)) {
    // Each block is scrambled from the same start, so reading must cut the content at the same
    // places. 150,000 bytes make blocks of 65,536, 65,536 and 18,928.
    cyphSimpleCode(block.data(), read, 0, 0);
    chestWriteAll(target, block.data(), read);
  }
}

bool HasHeader(HANDLE dataFile) {
  std::vector<uint8_t> head(kChestDataFileHeader.size());
  // Leaves the file position where the content starts, which CopyRestored relies on: 8 after a
  // header, 0 otherwise. A file shorter than 8 bytes counts as the older kind.
  const DWORD read = chestReadSome(dataFile, head);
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
  for (DWORD read = chestReadSome(dataFile, block); read != 0; read = chestReadSome(dataFile, block)) {
    chestRestoreBlock(block.data(), read, scrambled);
    DWORD written = 0;
    chestThrowIfFailed(dep_fsWriteFile(target, block.data(), read, &written));
  }
}

}  // namespace

void chestWriteDataFile(DWORD number, LPCWSTR source) {
  win32::UniqueHandle plain = chestOpenWithSuite(source, kChestOpenExistingForReading);
  // Must precede CREATE_ALWAYS, which would empty an existing data file of this number.
  if (chestFileSize(plain.get()) > kChestLargestContent) {
    chestThrow(ERROR_FILE_TOO_LARGE);
  }
  const std::u16string path = chestDataFilePath(number);
  win32::UniqueHandle created(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!created) {
    chestThrowLastError();
  }
  // Made only once the file is open, so a failed creation does not delete a file that was there
  // before.
  ChestPartialFile dataFile(path);
  dataFile.Hold(std::move(created));
  chestWriteAll(dataFile.get(), kChestDataFileHeader.data(), static_cast<DWORD>(kChestDataFileHeader.size()));
  CopyScrambled(plain.get(), dataFile.get());
  dataFile.Keep();
}

void chestExtractDataFile(DWORD number, LPCWSTR target) {
  win32::UniqueHandle dataFile(CreateFileW(chestDataFilePath(number).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!dataFile) {
    chestThrowLastError();
  }
  // Nothing is created beside the target until the data file is open and the path has passed.
  chestThrowIfFailed(basValidatePath(target, 0));
  ChestReplacement plain(target);
  CopyRestored(dataFile.get(), plain.get(), HasHeader(dataFile.get()));
  plain.Commit();
}
