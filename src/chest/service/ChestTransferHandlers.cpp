/*
 * Adds files to the chest, either whole in one call or in pieces. For pieces, Reserve takes a
 * number, creates an empty data file and records the number among the caller's reservations;
 * s_AppFile and s_EndFile refuse a number that is not there, and Complete turns the finished file
 * into an entry. The s_ functions run their work through chestRunHandler, and steps that touch the
 * data file run under DeletingDataFileOnFailure so that a throw does not leave it behind.
 */
#include "chest/service/ChestTransferHandlers.h"

#include <string>

#include "chest/service/ChestHandlerFrame.h"
#include "chest/service/ChestPieceFiles.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"

namespace {

// Deletes the data file when the step fails, and passes the failure on.
template <typename Step>
void DeletingDataFileOnFailure(DWORD number, const Step& step) {
  // Only a throw counts as failure; a step that returns early must delete the file itself, as
  // Complete does. The bare rethrow keeps the exception's type and code, whatever the deletion
  // does to the last error.
  try {
    step();
  } catch (...) {
    DeleteFileW(chestDataFilePath(number).c_str());
    throw;
  }
}

DWORD AddWholeFile(DWORD* number, const BYTE* data, DWORD length, const ChestValuePair* pairs, DWORD count) {
  // Tested before a number is taken or a file written, so a refusal leaves nothing to undo.
  chestTestQuota(length);
  const DWORD allocated = chestAllocId();
  DeletingDataFileOnFailure(allocated, [&] {
    chestWriteWholeFile(chestDataFilePath(allocated), data, length);
    chestAddEntry(allocated, pairs, count);
    chestSetNewId(chestNextNumber(allocated));
    chestAddToSize(length);
    chestSaveIndex();
  });
  *number = allocated;
  return ERROR_SUCCESS;
}

DWORD Reserve(ChestCallerContext* caller, DWORD* number, DWORD size) {
  chestTestQuota(size);
  const DWORD allocated = chestAllocId();
  // No entry shows the number as taken yet, so the next number is moved past it and saved now,
  // before any piece arrives.
  chestSetNewId(chestNextNumber(allocated));
  chestSaveIndex();
  DeletingDataFileOnFailure(allocated, [&] { chestWriteWholeFile(chestDataFilePath(allocated), nullptr, 0); });
  // Comes last, so a data file that could not be created leaves no reservation.
  chestTakeOwnership(caller, &ChestCallerContext::reservations, allocated);
  *number = allocated;
  return ERROR_SUCCESS;
}

DWORD Complete(ChestCallerContext* caller, DWORD number, DWORD size, const ChestValuePair* pairs, DWORD count) {
  // Given up before any check: whatever the outcome, a second completion of this number is
  // answered with ERROR_ACCESS_DENIED.
  chestGiveUpOwnership(caller, &ChestCallerContext::reservations, number);
  DWORD status = ERROR_SUCCESS;
  DeletingDataFileOnFailure(number, [&] {
    // A transfer of another size, or one naming its own number, is refused and lost.
    if (chestFileSizeOrZero(chestDataFilePath(number)) != size || chestNamesNumber(pairs, count)) {
      // The size compared is the one sent with the completion: 90 bytes received against 100
      // stated ends here. Nothing is thrown, hence the explicit deletion.
      status = ERROR_INVALID_PARAMETER;
      DeleteFileW(chestDataFilePath(number).c_str());
      return;
    }
    // The reservation's test was for the size announced; the chest may have filled up since.
    chestTestQuota(size);
    // Unlike AddWholeFile, this does not move the next number on; Reserve has done so.
    chestAddEntry(number, pairs, count);
    chestAddToSize(size);
    chestSaveIndex();
  });
  return status;
}

}  // namespace

DWORD s_AddFile(ChestCallerContext* caller, DWORD* number, const BYTE* data, DWORD length, const ChestValuePair* pairs,
                DWORD count) {
  return chestRunHandler(ChestHandler::AddFile, caller,
                         [&] { return AddWholeFile(number, data, length, pairs, count); });
}

DWORD s_NewFile(ChestCallerContext* caller, DWORD* number, DWORD size) {
  return chestRunHandler(ChestHandler::NewFile, caller, [&] { return Reserve(caller, number, size); });
}

DWORD s_AppFile(ChestCallerContext* caller, DWORD number, const BYTE* data, DWORD length) {
  return chestRunHandler(ChestHandler::AppFile, caller, [&] {
    if (!chestOwns(caller, &ChestCallerContext::reservations, number)) {
      // Both returns are cast so that the lambda has a single deduced return type.
      return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    }
    DeletingDataFileOnFailure(number, [&] { chestAppendPiece(chestDataFilePath(number), data, length); });
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}

DWORD s_EndFile(ChestCallerContext* caller, DWORD number, DWORD size, const ChestValuePair* pairs, DWORD count) {
  return chestRunHandler(ChestHandler::EndFile, caller, [&] {
    if (!chestOwns(caller, &ChestCallerContext::reservations, number)) {
      return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    }
    return Complete(caller, number, size, pairs, count);
  });
}
