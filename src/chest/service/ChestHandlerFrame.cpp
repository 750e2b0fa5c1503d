/*
 * Runs a handler's work under the settings its table row gives, and keeps track of which numbers
 * belong to which caller. chestRunHandler looks up the row, turns away a caller the row does not
 * admit, and passes the work to chestRunOperationWithStatus. The ownership helpers are called from
 * within such work and lock only the caller's own context.
 */
#include "chest/service/ChestHandlerFrame.h"

#include <array>
#include <cstddef>

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestOperation.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "suite/log/LogModule.h"

namespace {

// One handler's settings: `operation` goes unchanged to chestRunOperationWithStatus and also
// supplies the name for the log, while `checksCaller` is used here, before the operation starts.
struct HandlerRow {
  ChestHandler handler;
  ChestOperation operation;
  bool checksCaller;
};

// In the order of ChestHandler. The additions in pieces use the index that hosted use keeps loaded; in-process
// additions go through chestAddFileLoc, which loads it itself.
constexpr std::array<HandlerRow, 13> kHandlers = {{
    {ChestHandler::GetList, {"s_GetList", ChestCodes::Passed, false, false, true}, false},
    {ChestHandler::AddFile, {"s_AddFile", ChestCodes::Passed, false, true, true}, true},
    {ChestHandler::DelFile, {"s_DelFile", ChestCodes::Hidden, true, true, true}, false},
    {ChestHandler::GetFile, {"s_GetFile", ChestCodes::Passed, false, false, true}, false},
    {ChestHandler::NewFile, {"s_NewFile", ChestCodes::Passed, false, false, true}, true},
    {ChestHandler::AppFile, {"s_AppFile", ChestCodes::Passed, false, false, false}, true},
    {ChestHandler::EndFile, {"s_EndFile", ChestCodes::Hidden, false, true, true}, true},
    {ChestHandler::SetValue, {"s_SetValue", ChestCodes::Hidden, true, true, true}, true},
    {ChestHandler::GetChestSpace, {"s_GetChestSpace", ChestCodes::Hidden, true, false, true}, false},
    {ChestHandler::RestoreFile, {"s_RestoreFile", ChestCodes::Passed, true, false, true}, false},
    {ChestHandler::AddFileLoc, {"chestAddFileLoc", ChestCodes::Passed, true, true, true}, false},
    {ChestHandler::GetFileLoc, {"chestGetFileLoc", ChestCodes::Passed, false, false, true}, false},
    {ChestHandler::OpenListLoc, {"chestOpenListLoc", ChestCodes::Passed, false, false, true}, false},
}};

// The enum value is the index, so a new handler needs its row at the same place in the table as in
// the enum. One without a row makes at() throw instead of reading past the end.
const HandlerRow& Row(ChestHandler handler) { return kHandlers.at(static_cast<size_t>(handler)); }

// In hosted use a null caller is refused like a non-local one, so a handler that passes null must
// have a row that does not check callers. s_RestoreFile has such a row and tests its caller
// itself.
bool IsRefused(const HandlerRow& row, const ChestCallerContext* caller) {
  return row.checksCaller && !chestStore().inProcess && (caller == nullptr || caller->local != 1);
}

void LogStatus(DWORD status, const char* name) {
  if (status != ERROR_SUCCESS) {
    logDebugA(7, "Error %lu in %s", status, name);
  }
}

}  // namespace

DWORD chestRunHandler(ChestHandler handler, ChestCallerContext* caller, const std::function<DWORD()>& work) {
  const HandlerRow& row = Row(handler);
  if (IsRefused(row, caller)) {
    LogStatus(ERROR_ACCESS_DENIED, row.operation.name);
    return ERROR_ACCESS_DENIED;
  }
  // A failure is logged by the frame itself; a status the work answered is logged here.
  bool answered = false;
  // `answered` stays false when the work throws. A restore that returns 2 for a missing entry is
  // thus logged below, while a read that throws is left to the frame, and neither appears twice.
  const DWORD status = chestRunOperationWithStatus(row.operation, [&work, &answered] {
    const DWORD answer = work();
    answered = true;
    return answer;
  });
  if (answered) {
    LogStatus(status, row.operation.name);
  }
  return status;
}

// The pointer to member picks the set, so the same code serves `snapshots` and `reservations`.
bool chestOwns(ChestCallerContext* caller, std::set<DWORD> ChestCallerContext::*owned, DWORD number) {
  if (caller == nullptr) {
    return true;
  }
  // Calls on one connection can overlap, so its sets are touched only under the context's mutex.
  const crt::MutexLock guard(caller->mutex);
  return (caller->*owned).count(number) != 0;
}

void chestTakeOwnership(ChestCallerContext* caller, std::set<DWORD> ChestCallerContext::*owned, DWORD number) {
  if (caller != nullptr) {
    const crt::MutexLock guard(caller->mutex);
    (caller->*owned).insert(number);
  }
}

void chestGiveUpOwnership(ChestCallerContext* caller, std::set<DWORD> ChestCallerContext::*owned, DWORD number) {
  if (caller != nullptr) {
    const crt::MutexLock guard(caller->mutex);
    (caller->*owned).erase(number);
  }
}
