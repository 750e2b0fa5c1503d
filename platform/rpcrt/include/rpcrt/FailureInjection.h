#pragma once

// Lets tests make one step of binding creation fail once with a chosen status, since the real steps
// only fail on inputs the program never gives.

#include "rpcrt/Rpc.h"

namespace rpcrt {

enum class RuntimeStep {
  ComposeStringBinding,
  BindingFromStringBinding,
  SetAuthInfo,
};

void InjectFailure(RuntimeStep step, RPC_STATUS status);
// The injected status for `step`, consumed; RPC_S_OK when none was injected.
RPC_STATUS TakeInjectedFailure(RuntimeStep step);

}  // namespace rpcrt
