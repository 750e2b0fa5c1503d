#pragma once

// Who called the chest service, as its connection told: the caller's context lives from the opening of the
// connection's context handle to its closing or rundown. The list snapshots and the transfers in pieces a
// caller began belong to that caller alone, and whatever it leaves behind goes with its context.

#include <set>
#include <string>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "rpcrt/Rpc.h"

struct ChestCallerContext {
  // 1 when the call came over the local transport.
  DWORD local = 0;
  // The caller's process for a local caller, else 0.
  DWORD processId = 0;

  crt::Mutex mutex;
  std::set<DWORD> snapshots ZM_GUARDED_BY(mutex);
  // Numbers reserved by s_NewFile whose entry s_EndFile has not yet added.
  std::set<DWORD> reservations ZM_GUARDED_BY(mutex);
};

// A context for the caller of the current call, or null when the caller is refused: a local caller must be a
// process the suite trusts (secIsPeerTrusted). Callers over other transports get a context marked non-local.
ChestCallerContext* chestOpenContext(RPC_BINDING_HANDLE binding);

// Deletes the snapshots and the data files of the uncompleted transfers the caller left, then the context.
void chestFreeContext(ChestCallerContext* context);

// The file of a list snapshot, in the suite's temporary folder; throws 3 without one.
std::u16string chestSnapshotPath(DWORD number);
