#pragma once

#include <memory>
#include <string>

#include "rpcrt/ServerContext.h"

namespace enginesim {

class RpcScript;

// The server's side of an open subscription; notes in the journal when its client vanished without
// closing it.
class SubscriptionContext : public rpcrt::ServerContext {
 public:
  SubscriptionContext(std::weak_ptr<RpcScript> script, std::string openedBy)
      : script_(std::move(script)), openedBy_(std::move(openedBy)) {}
  void Rundown() override;

 private:
  std::weak_ptr<RpcScript> script_;
  std::string openedBy_;
};

}  // namespace enginesim
