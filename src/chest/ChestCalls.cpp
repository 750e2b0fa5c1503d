/*
 * Sends one chest procedure to the service and turns both kinds of failure, a non-zero status from
 * the procedure and an exception from the RPC runtime, into a thrown chest code. Both entry points
 * put the handle's context first in the argument list and then go through Call.
 */
#include "chest/ChestCalls.h"

#include <vector>

#include "chest/ChestClient.h"
#include "chest/store/ChestFailure.h"
#include "crt/ErrorCodes.h"
#include "rpcrt/RpcException.h"

namespace {

constexpr RPC_STATUS kNoEndpoint = 1753;

// Null and the local mode's marker point at no record, so they are refused before the cast is
// dereferenced.
const ChestHandleRecord& RecordOf(HANDLE handle) {
  if (handle == nullptr || handle == kChestLocalHandle) {
    chestThrow(ERROR_INVALID_HANDLE);
  }
  return *static_cast<const ChestHandleRecord*>(handle);
}

// Translates only the procedure's own status. An RpcException passes through, because
// chestCallWithPassword has to see the raw 1745.
void Call(const ChestHandleRecord& record, ChestProcedure procedure, std::span<const rpcrt::Argument> arguments) {
  const LONG status = rpcrt::ClientCall(ChestStub(), procedure, record.binding, arguments);
  if (status != 0) {
    chestThrow(static_cast<DWORD>(status));
  }
}

}  // namespace

// The local runtime answers "server unavailable" where the home endpoint mapper answers that nothing is
// registered: either way no chest service is there.
DWORD chestRpcFailureCode(RPC_STATUS status) {
  // So 1753 and 1722 both become 0x7FFF100B, while 5 stays 5.
  return status == kNoEndpoint || status == static_cast<RPC_STATUS>(RPC_S_SERVER_UNAVAILABLE)
             ? kChestNoService
             : static_cast<DWORD>(status);
}

void chestCall(HANDLE handle, ChestProcedure procedure, std::initializer_list<rpcrt::Argument> arguments) {
  const ChestHandleRecord& record = RecordOf(handle);
  std::vector<rpcrt::Argument> all{rpcrt::Argument(record.context)};
  all.insert(all.end(), arguments);
  try {
    Call(record, procedure, all);
  } catch (const rpcrt::RpcException& failure) {
    chestThrow(chestRpcFailureCode(failure.Status()));
  }
}

void chestCallWithPassword(HANDLE handle, ChestProcedure procedure, LPCWSTR password,
                           std::initializer_list<rpcrt::Argument> rest) {
  const ChestHandleRecord& record = RecordOf(handle);
  std::vector<rpcrt::Argument> all{rpcrt::Argument(record.context), rpcrt::Argument(password ? password : u"")};
  all.insert(all.end(), rest);
  try {
    Call(record, procedure, all);
    return;
  } catch (const rpcrt::RpcException& failure) {
    // With 1745 the server has not run the procedure, so asking again cannot make a change twice.
    if (failure.Status() != static_cast<RPC_STATUS>(RPC_S_PROCNUM_OUT_OF_RANGE)) {
      chestThrow(chestRpcFailureCode(failure.Status()));
    }
  }
  // Index 1 is the password, right after the context. The other arguments keep their order, which
  // is what the procedure without password expects.
  all.erase(all.begin() + 1);
  try {
    Call(record, ChestProcedureWithoutPassword(procedure), all);
  } catch (const rpcrt::RpcException& failure) {
    chestThrow(chestRpcFailureCode(failure.Status()));
  }
}
