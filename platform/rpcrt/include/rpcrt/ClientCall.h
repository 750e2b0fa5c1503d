#pragma once

// The marshalling engine behind every client stub: it walks the procedure's parameter list, sends the
// request on a connection of the binding and unmarshals the reply into the caller's [out] parameters.
// Failures raise rpcrt::RpcException with the status.

#include <initializer_list>
#include <span>
#include <variant>

#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/Rpc.h"

namespace rpcrt {

struct OutBytes {
  unsigned char** buffer;
  LONG* length;
};

struct ByteArray {
  const unsigned char* items;
  DWORD count;
};

struct WideStringPairArgument {
  const WCHAR* first;
  const WCHAR* second;
};

struct PairArray {
  const WideStringPairArgument* items;
  DWORD count;
};

struct LongArray {
  const DWORD* items;
  DWORD count;
};

// One argument per parameter of the procedure, in the table's order, of the kind the table names.
using Argument = std::variant<LONG, LONG*, const char*, OutBytes, RPC_CLIENT_CONTEXT*, RPC_CLIENT_CONTEXT, ByteArray,
                              const WCHAR*, PairArray, LongArray, LONGLONG*>;

// Answers the procedure's result.
LONG ClientCall(const StubDescriptor& stub, UINT procedure, RPC_BINDING_HANDLE binding,
                std::initializer_list<Argument> arguments);
LONG ClientCall(const StubDescriptor& stub, UINT procedure, RPC_BINDING_HANDLE binding,
                std::span<const Argument> arguments);

// Sends the request and returns; the reply is taken with RpcAsyncCompleteCall.
void AsyncClientCall(const StubDescriptor& stub, UINT procedure, PRPC_ASYNC_STATE state, RPC_BINDING_HANDLE binding,
                     std::initializer_list<Argument> arguments);

}  // namespace rpcrt
