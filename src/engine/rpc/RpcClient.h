#pragma once

// What the RPC clients share: the local binding, the guard that turns a failing call into a status,
// and the owner of buffers that the runtime allocated for [out] data.

#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>

#include "engine/rpc/Win32Handle.h"
#include "rpcrt/Rpc.h"
#include "rpcrt/RpcException.h"

namespace zsp::rpc::client {

// The binding a client keeps and shares with each call in flight and each subscription.
using binding_ptr = boost::shared_ptr<Win32::Handle::rpc_binding_handle>;

// A binding to the local service for `protocolSequence` ("ncalrpc"), identify-level security, no
// endpoint (found at the first call). Throws RpcClientBindingFailed naming the step that failed.
RPC_BINDING_HANDLE createLocalBinding(const WCHAR* protocolSequence);

// Runs one client stub; answers its result (0 for a stub without one), or the status of whatever the
// call raised.
template <class Callable>
LONG invokeGuarded(Callable&& call) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Callable>>) {
      call();
      return 0;
    } else {
      return call();
    }
  } catch (const rpcrt::RpcException& raised) {
    return raised.Status();
  } catch (const std::bad_alloc&) {
    return RPC_S_OUT_OF_MEMORY;
  } catch (...) {
    return RPC_S_CALL_FAILED;
  }
}

struct delete_rpc_buffer {
  void operator()(void* buffer) const { std::free(buffer); }
};

// Takes an [out] buffer of the runtime, frees it, and answers exactly `length` of its bytes (a null
// buffer gives the empty text).
std::string takeRpcBuffer(unsigned char* buffer, LONG length);

// Throws RpcCallFailed whose detail line is `literal` (which names the procedure), the status, ")".
[[noreturn]] void throwCallFailed(const char* literal, long status);

}  // namespace zsp::rpc::client
