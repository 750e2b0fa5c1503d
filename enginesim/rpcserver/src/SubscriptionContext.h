#pragma once

#include <memory>
#include <string>

#include "rpcrt/ServerContext.h"

namespace enginesim {

class RpcScript;

// The server's side of an open subscription: counted by the script while it lives, so that the service
// publishes only to subscriptions that exist; notes in the journal when its client vanished without
// closing it.
class SubscriptionContext : public rpcrt::ServerContext {
 public:
  SubscriptionContext(std::weak_ptr<RpcScript> script, std::string openedBy);
  ~SubscriptionContext() override;
  SubscriptionContext(const SubscriptionContext&) = delete;
  SubscriptionContext& operator=(const SubscriptionContext&) = delete;
  void Rundown() override;

 private:
  std::weak_ptr<RpcScript> script_;
  std::string openedBy_;
};

}  // namespace enginesim
