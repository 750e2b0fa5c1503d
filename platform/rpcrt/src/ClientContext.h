#pragma once

#include "rpcrt/ProcedureCodec.h"

namespace rpcrt {

// What an RPC_CLIENT_CONTEXT points at.
struct ClientContextRecord {
  ContextWire wire{};
};

}  // namespace rpcrt
