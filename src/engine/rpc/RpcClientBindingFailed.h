/*
 * Raised when a binding step fails; the detail line names the step.
 */
#pragma once

#include "engine/rpc/Exception.h"

namespace zsp::rpc {

class RpcClientBindingFailed : public Exception {
 public:
  RpcClientBindingFailed() : Exception("Failed to create RPC client binding") {}
};

}  // namespace zsp::rpc
