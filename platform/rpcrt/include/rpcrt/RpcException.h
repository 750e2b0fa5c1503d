#pragma once

// What the runtime raises from a client stub when a call cannot be made or its reply cannot be read,
// as the home runtime raises a structured exception carrying the status.

#include <exception>

#include "rpcrt/Rpc.h"

namespace rpcrt {

class RpcException : public std::exception {
 public:
  explicit RpcException(RPC_STATUS status) : status_(status) {}
  RPC_STATUS Status() const { return status_; }
  const char* what() const noexcept override { return "RPC exception"; }

 private:
  RPC_STATUS status_;
};

}  // namespace rpcrt

[[noreturn]] void RpcRaiseException(RPC_STATUS status);
