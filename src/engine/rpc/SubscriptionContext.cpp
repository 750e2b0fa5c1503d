#include "engine/rpc/SubscriptionContext.h"

#include <stdexcept>

namespace zsp::rpc::client {

SubscriptionContext::SubscriptionContext(binding_ptr binding, Procedure open, Procedure close)
    : binding_(std::move(binding)), close_(close) {
  if (invokeGuarded([this, open] { return open(binding_->get(), &context_); }) != 0) {
    throw std::runtime_error("Failed to create subscription context");
  }
}

SubscriptionContext::~SubscriptionContext() {
  invokeGuarded([this] { return close_(binding_->get(), &context_); });
  // A service that is gone cannot clear the handle; the client's record is dropped all the same.
  if (context_) {
    RpcSsDestroyClientContext(&context_);
  }
}

}  // namespace zsp::rpc::client
