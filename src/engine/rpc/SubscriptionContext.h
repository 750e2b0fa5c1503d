#pragma once

// A subscription's context on the service, opened when made and closed when the last holder goes.

#include "engine/rpc/RpcClient.h"

namespace zsp::rpc::client {

class SubscriptionContext {
 public:
  using Procedure = LONG (*)(handle_t, RPC_CLIENT_CONTEXT*);

  // Throws std::runtime_error "Failed to create subscription context" when `open` does not answer 0.
  SubscriptionContext(binding_ptr binding, Procedure open, Procedure close);
  ~SubscriptionContext();
  SubscriptionContext(const SubscriptionContext&) = delete;
  SubscriptionContext& operator=(const SubscriptionContext&) = delete;

  handle_t binding() const { return binding_->get(); }
  RPC_CLIENT_CONTEXT context() const { return context_; }

 private:
  binding_ptr binding_;
  Procedure close_;
  RPC_CLIENT_CONTEXT context_ = nullptr;
};

}  // namespace zsp::rpc::client
