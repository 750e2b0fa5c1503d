/*
 * Builds the binding in steps, converts the runtime's buffers to strings and words the failures.
 * Each resource is released before an exception leaves, and the exception's detail line names the
 * step or procedure with its status.
 */
#include "engine/rpc/RpcClient.h"

#include <memory>

#include "engine/rpc/RpcCallFailed.h"
#include "engine/rpc/RpcClientBindingFailed.h"

namespace zsp::rpc::client {

namespace {

[[noreturn]] void ThrowBindingFailed(const char* step, RPC_STATUS status) {
  RpcClientBindingFailed failure;
  failure.stream() << ' ' << step << " failed (" << static_cast<long>(status) << ")\n";
  throw failure;
}

// Frees the composed text whatever the outcome of the steps that use it.
class StringBinding {
 public:
  StringBinding() = default;
  // Runs at the end of the inner block in createLocalBinding, so the text is gone before the
  // security settings are applied.
  ~StringBinding() { RpcStringFreeW(&text_); }
  StringBinding(const StringBinding&) = delete;
  StringBinding& operator=(const StringBinding&) = delete;
  RPC_WSTR* Out() { return &text_; }
  const WCHAR* Text() const { return text_; }

 private:
  RPC_WSTR text_ = nullptr;
};

}  // namespace

RPC_BINDING_HANDLE createLocalBinding(const WCHAR* protocolSequence) {
  RPC_BINDING_HANDLE binding = nullptr;
  {
    StringBinding text;
    if (const RPC_STATUS status =
            RpcStringBindingComposeW(nullptr, protocolSequence, nullptr, nullptr, nullptr, text.Out())) {
      ThrowBindingFailed("RpcStringBindingCompose", status);
    }
    if (const RPC_STATUS status = RpcBindingFromStringBindingW(text.Text(), &binding)) {
      ThrowBindingFailed("RpcBindingFromStringBinding", status);
    }
  }
  RPC_SECURITY_QOS qos;
  qos.Version = RPC_C_SECURITY_QOS_VERSION;
  qos.Capabilities = RPC_C_QOS_CAPABILITIES_DEFAULT;
  qos.IdentityTracking = RPC_C_QOS_IDENTITY_DYNAMIC;
  qos.ImpersonationType = RPC_C_IMP_LEVEL_IDENTIFY;
  if (const RPC_STATUS status = RpcBindingSetAuthInfoExW(binding, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                                         RPC_C_AUTHN_DEFAULT, nullptr, RPC_C_AUTHZ_NONE, &qos)) {
    // Nothing owns the handle yet, so it is freed here before the throw; on success the caller
    // becomes its owner.
    RpcBindingFree(&binding);
    ThrowBindingFailed("RpcBindingSetAuthInfoEx", status);
  }
  return binding;
}

std::string takeRpcBuffer(unsigned char* buffer, LONG length) {
  // Ownership is taken first, so the buffer is freed even if building the string throws.
  const std::unique_ptr<unsigned char, delete_rpc_buffer> owned(buffer);
  if (!owned) {
    return {};
  }
  // The length decides, not a terminator: zero bytes inside the buffer are kept.
  return std::string(reinterpret_cast<const char*>(owned.get()), static_cast<size_t>(length));
}

// The literal must end with the opening bracket: " QueryProductIds failed (" with status 5 gives "
// QueryProductIds failed (5)".
void throwCallFailed(const char* literal, long status) {
  RpcCallFailed failure;
  failure.stream() << literal << status << ")\n";
  throw failure;
}

}  // namespace zsp::rpc::client
