#pragma once

// Ownership of one raw handle, closed through its traits when the owner goes; shared through
// boost::shared_ptr so that the last of a client, its calls and its subscriptions closes it.

#include "rpcrt/Rpc.h"
#include "win32/KernelObject.h"

namespace Win32::Handle {

template <class Raw, class Traits>
class handle {
 public:
  explicit handle(Raw raw) : raw_(raw) {}
  ~handle() {
    if (raw_) {
      Traits::close(raw_);
    }
  }
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;

  Raw get() const { return raw_; }

 private:
  Raw raw_;
};

struct rpc_binding_handle_traits {
  static void close(RPC_BINDING_HANDLE binding) { RpcBindingFree(&binding); }
};

struct generic_handle_traits {
  static void close(HANDLE object) { CloseHandle(object); }
};

using rpc_binding_handle = handle<RPC_BINDING_HANDLE, rpc_binding_handle_traits>;
using generic_handle = handle<HANDLE, generic_handle_traits>;

}  // namespace Win32::Handle
