/*
 * Describes the server-control interface to the RPC runtime and supplies its client stubs. A stub
 * does no work of its own: it hands the shared stub descriptor, its procedure number and its
 * arguments to the runtime, which finds the parameter kinds in the format table. The table's
 * order, the numbers in the stubs and the argument lists must therefore change together.
 */
#include "engine/rpc/ServerControlInterface.h"

#include "engine/rpc/RpcMemory.h"
#include "rpcrt/ClientCall.h"

namespace zsp::rpc {

using rpcrt::Param;

// Built on the first call and kept for the life of the program, so the address stored in the stub
// descriptor stays valid.
const rpcrt::InterfaceFormat& ServerControlInterface() {
  static const rpcrt::InterfaceFormat format{
      {0x27ecede4, 0x7987, 0x44af, {0xab, 0x7d, 0xee, 0xac, 0xd7, 0x40, 0xa0, 0x84}},
      1,
      0,
      {
          {"SoftHealth_State", false, {Param::OutLong}},
          {"SoftHealth_Start", false, {}},
          {"SoftHealth_Stop", false, {}},
          {"SoftHealth_Reinitialize", false, {}},
          {"SoftHealth_OpenSubscription", false, {Param::OutContext}},
          {"SoftHealth_CloseSubscription", false, {Param::InOutContext}},
          {"SoftHealth_WaitStatus", true, {Param::InContext, Param::InLong, Param::OutLong}},
          {"SoftwareHealth_QueryProperty", false, {Param::InString, Param::OutBytes}},
      }};
  return format;
}

namespace {

const rpcrt::StubDescriptor& Stub() {
  static const rpcrt::StubDescriptor stub{&ServerControlInterface(), RpcAllocate, RpcFree};
  return stub;
}

}  // namespace

}  // namespace zsp::rpc

using zsp::rpc::Stub;

LONG SoftHealth_State(handle_t binding, LONG* state) { return rpcrt::ClientCall(Stub(), 0, binding, {state}); }

LONG SoftHealth_Start(handle_t binding) { return rpcrt::ClientCall(Stub(), 1, binding, {}); }

LONG SoftHealth_Stop(handle_t binding) { return rpcrt::ClientCall(Stub(), 2, binding, {}); }

LONG SoftHealth_Reinitialize(handle_t binding) { return rpcrt::ClientCall(Stub(), 3, binding, {}); }

LONG SoftHealth_OpenSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context) {
  return rpcrt::ClientCall(Stub(), 4, binding, {context});
}

LONG SoftHealth_CloseSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context) {
  return rpcrt::ClientCall(Stub(), 5, binding, {context});
}

// Nothing is returned here, so callers run it under invokeGuarded to learn whether the call was
// issued. The async state and `status` must outlive the pending call.
void SoftHealth_WaitStatus(PRPC_ASYNC_STATE async, handle_t binding, RPC_CLIENT_CONTEXT context, LONG timeout,
                           LONG* status) {
  rpcrt::AsyncClientCall(Stub(), 6, async, binding, {context, timeout, status});
}

// `value` and `length` travel as one OutBytes argument, matching the single Param::OutBytes in the
// table.
LONG SoftwareHealth_QueryProperty(handle_t binding, const char* name, unsigned char** value, LONG* length) {
  return rpcrt::ClientCall(Stub(), 7, binding, {name, rpcrt::OutBytes{value, length}});
}
