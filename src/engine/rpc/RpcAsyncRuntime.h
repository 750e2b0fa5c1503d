#pragma once

#include "rpcrt/Rpc.h"

namespace zsp::rpc::client {

// What the subscription threads ask of the runtime once a call is in flight; tests put a scripted
// runtime in its place.
struct RpcAsyncRuntime {
  static RPC_STATUS completeCall(PRPC_ASYNC_STATE async, LONG* reply) { return RpcAsyncCompleteCall(async, reply); }
  static RPC_STATUS cancelCall(PRPC_ASYNC_STATE async) { return RpcAsyncCancelCall(async, TRUE); }
};

}  // namespace zsp::rpc::client
