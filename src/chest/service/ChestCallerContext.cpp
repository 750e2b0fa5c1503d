/*
 * Creates and destroys the per-connection record that the handlers use to tell callers apart.
 * Opening finds out the transport and, for a local caller, its process and trust; freeing removes
 * the files whose numbers are still in the record's two sets. A number is therefore enough to find
 * a snapshot again, as its path is built from nothing else but the folder.
 */
#include "chest/service/ChestCallerContext.h"

#include <new>

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "fs/Directories.h"
#include "rpcrt/ServerBinding.h"
#include "suite/common/ProcessTrust.h"
#include "suite/common/SuiteFolders.h"

ChestCallerContext* chestOpenContext(RPC_BINDING_HANDLE binding) {
  unsigned int transport = 0;
  if (I_RpcBindingInqTransportType(binding, &transport) != RPC_S_OK) {
    return nullptr;
  }
  ULONG processId = 0;
  // Judged by the process as the service took it at connect, now that the request is read: the connection
  // carries nothing another process wrote.
  if (transport == TRANSPORT_TYPE_LPC) {
    if (I_RpcBindingInqLocalClientPID(binding, &processId) != RPC_S_OK ||
        !secIsPeerTrusted(rpcrt::LocalClientProcess(binding).get())) {
      return nullptr;
    }
  }
  // Null also stands for lack of memory, so a caller of this function cannot tell that from a
  // refusal.
  auto* context = new (std::nothrow) ChestCallerContext;
  if (context != nullptr) {
    context->local = transport == TRANSPORT_TYPE_LPC ? 1 : 0;
    context->processId = static_cast<DWORD>(processId);
  }
  return context;
}

// The number is padded to eight hex digits: 42 gives "chest-list-0000002A.tmp".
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
  {
    const crt::MutexLock guard(context->mutex);
    for (const DWORD number : context->snapshots) {
      // The path is built anew for each number and may throw; catching it here lets the loop go on
      // to the data files below.
      try {
        DeleteFileW(chestSnapshotPath(number).c_str());
      } catch (DWORD) {
        // Without a temporary folder no snapshot was ever made.
      }
    }
    for (const DWORD number : context->reservations) {
      DeleteFileW(chestDataFilePath(number).c_str());
    }
  }
  // The mutex is part of the context, so the guard's block has to end before this.
  delete context;
}
