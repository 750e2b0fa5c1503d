#pragma once

#include "engine/rpc/Exception.h"

namespace zsp::rpc {

// A procedure that failed or was refused, a subscription that could not be set up, a rejected argument.
class RpcCallFailed : public Exception {
 public:
  RpcCallFailed() : Exception("Rpc call failed") {}
};

}  // namespace zsp::rpc
