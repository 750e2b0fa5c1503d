#include "chest/service/ChestCallerContext.h"

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "fs/Directories.h"
#include "suite/common/SuiteFolders.h"

std::u16string chestSnapshotPath(DWORD number) {
  const std::u16string folder = fsGetZemroTempPath();
  if (folder.empty()) {
    chestThrow(ERROR_PATH_NOT_FOUND);
  }
  return crt::FormatW(u"%s\\chest-list-%08X.tmp", folder.c_str(), number);
}

void chestFreeContext(ChestCallerContext* context) {
  if (context == nullptr) {
    return;
  }
  for (const DWORD number : context->snapshots) {
    try {
      DeleteFileW(chestSnapshotPath(number).c_str());
    } catch (DWORD) {
      // Without a temporary folder no snapshot was ever made.
    }
  }
  for (const DWORD number : context->reservations) {
    DeleteFileW(chestDataFilePath(number).c_str());
  }
  delete context;
}
