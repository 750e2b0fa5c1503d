/*
 * Serves the index, data files and free space to callers that fetch them in pieces. The index may
 * change between two pieces, so a long one is copied first and the copy's number travels with the
 * caller from piece to piece. Ownership of that number is recorded in the caller's context, which
 * deletes the copy if the caller never reads to the end.
 */
#include "chest/service/ChestReadHandlers.h"

#include <algorithm>
#include <atomic>

#include "chest/service/ChestHandlerFrame.h"
#include "chest/service/ChestPieceFiles.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestFailure.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Drives.h"
#include "suite/base/Base.h"
#include "win32/Thread.h"

namespace {

// A copy of the index under a number whose path named no file; the copy refuses to overwrite, so two callers
// never share a snapshot.
DWORD TakeSnapshot() {
  // Starting from the process id spreads the numbers: process 0x1234 starts at 0x123400 and its
  // first snapshot is 0x123401. A name already taken only moves the loop on to the next number.
  static std::atomic<DWORD> nextNumber{GetCurrentProcessId() << 8};
  for (;;) {
    DWORD number = ++nextNumber;
    if (number == 0) {
      number = ++nextNumber;
    }
    const std::u16string path = chestSnapshotPath(number);
    if (const DWORD made = basValidatePath(path.c_str(), 0); made != ERROR_SUCCESS) {
      chestThrow(made);
    }
    if (CopyFileW(chestStore().indexPath.c_str(), path.c_str(), TRUE)) {
      return number;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      chestThrowLastError();
    }
  }
}

void DropSnapshot(ChestCallerContext* caller, DWORD number) {
  DeleteFileW(chestSnapshotPath(number).c_str());
  chestGiveUpOwnership(caller, &ChestCallerContext::snapshots, number);
}

DWORD GetListPiece(ChestCallerContext* caller, DWORD* snapshot, BYTE* buffer, DWORD offset, DWORD* size) {
  const DWORD wanted = *size;
  if (offset == 0) {
    // The comparison is strict because a short piece is what marks the end. With pieces of 4096,
    // an index of exactly 4096 bytes goes through a snapshot: a full piece first, then 0 bytes at
    // offset 4096, which ends it.
    if (chestFileSizeOrZero(chestStore().indexPath) < wanted) {
      *size = chestReadPiece(chestStore().indexPath, 0, buffer, wanted);
      return ERROR_SUCCESS;
    }
    *snapshot = TakeSnapshot();
    chestTakeOwnership(caller, &ChestCallerContext::snapshots, *snapshot);
  } else if (!chestOwns(caller, &ChestCallerContext::snapshots, *snapshot)) {
    // Returning before the try block matters: a refused caller must not reach DropSnapshot and
    // delete another's file.
    return ERROR_ACCESS_DENIED;
  }
  try {
    *size = chestReadPiece(chestSnapshotPath(*snapshot), offset, buffer, wanted);
  } catch (...) {
    DropSnapshot(caller, *snapshot);
    throw;
  }
  // An index of 10000 bytes read by 4096 gives 4096, 4096 and 1808; the last is short, so the
  // snapshot goes with it.
  if (*size < wanted) {
    DropSnapshot(caller, *snapshot);
  }
  return ERROR_SUCCESS;
}

uint64_t FreeBytesOfVolume() {
  ULARGE_INTEGER free{};
  // The closing backslash is required by GetDiskFreeSpaceExW when the folder lies on a network
  // share.
  const std::u16string root = chestStore().folder + u"\\";
  return GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr) ? free.QuadPart : 0;
}

int64_t ChestSpace() {
  const auto free = static_cast<int64_t>(FreeBytesOfVolume());
  const int64_t limit = chestGetMaxSize();
  if (limit == 0) {
    return free;
  }
  const auto used = static_cast<int64_t>(chestGetSize() + chestFileSizeOrZero(chestStore().indexPath));
  // Signed arithmetic keeps an overfull chest visible: a limit of 100 with 130 used and 500 free
  // gives -30.
  return std::min(free, limit - used);
}

}  // namespace

DWORD s_GetList(ChestCallerContext* caller, DWORD* snapshot, BYTE* buffer, DWORD offset, DWORD* size) {
  return chestRunHandler(ChestHandler::GetList, caller,
                         [&] { return GetListPiece(caller, snapshot, buffer, offset, size); });
}

DWORD s_GetFile(DWORD number, BYTE* buffer, DWORD offset, DWORD* size) {
  return chestRunHandler(ChestHandler::GetFile, nullptr, [&] {
    *size = chestReadPiece(chestDataFilePath(number), offset, buffer, *size);
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}

int64_t s_GetChestSpace() {
  int64_t space = 0;
  // The status is dropped; `space` is assigned only once everything has been computed, so it is
  // still 0 after a throw.
  chestRunHandler(ChestHandler::GetChestSpace, nullptr, [&space] {
    space = ChestSpace();
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  return space;
}
