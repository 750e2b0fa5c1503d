/*
 * Adds, extracts and lists entries directly on this process's store, with a null caller since no
 * connection is involved. Adding and extracting only wrap a store step in the handler frame.
 * Listing first copies the index to a temporary file, so that the list can be read after the frame
 * has ended.
 */
#include "chest/service/ChestLocalOperations.h"

#include "chest/service/ChestHandlerFrame.h"
#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestFailure.h"
#include "chest/store/ChestFileIo.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"
#include "suite/common/GenericFile.h"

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

DWORD chestOpenListLoc(ChestList** list) {
  *list = nullptr;
  // Declared outside the work, so that its path is still known when a failure has to be cleaned up
  // below.
  kdw::root::CGenericFile copy;
  const DWORD result = chestRunHandler(ChestHandler::OpenListLoc, nullptr, [&] {
    chestThrowIfFailed(copy.InitTempFile());
    // InitTempFile has made the file and thereby taken its name; it is closed so that CopyFileW,
    // told to overwrite, can replace it.
    copy._Close();
    if (!CopyFileW(chestStore().indexPath.c_str(), copy.GetPath(), FALSE)) {
      chestThrowLastError();
    }
    *list = chestListOfCopy(copy.GetPath()).release();
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  // After a success the copy must stay, because the list reads from it.
  if (result != ERROR_SUCCESS) {
    copy.DeleteFileW();
  }
  return result;
}
