#include "chest/service/ChestLocalOperations.h"

#include "chest/service/ChestHandlerFrame.h"
#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestEntryFiles.h"
#include "crt/ErrorCodes.h"

DWORD chestAddFileLoc(DWORD* number, LPCWSTR path, const std::array<ChestValuePair, kChestEntryValueCount>& pairs) {
  return chestRunHandler(ChestHandler::AddFileLoc, nullptr, [&] {
    *number = chestAddFileEntry(path, pairs.data(), static_cast<DWORD>(pairs.size()));
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}

DWORD chestGetFileLoc(DWORD number, LPCWSTR target) {
  return chestRunHandler(ChestHandler::GetFileLoc, nullptr, [&] {
    chestExtractDataFile(number, target);
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}
