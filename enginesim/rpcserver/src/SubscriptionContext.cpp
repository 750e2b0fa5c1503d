/*
 * Counts a subscription as open in the script for as long as its context lives; holding the script
 * weakly lets a context outlive it, after which destruction and rundown leave it alone.
 */
#include "SubscriptionContext.h"

#include "RpcScript.h"

namespace enginesim {

SubscriptionContext::SubscriptionContext(std::weak_ptr<RpcScript> script, std::string openedBy)
    : script_(std::move(script)), openedBy_(std::move(openedBy)) {
  if (const auto opened = script_.lock()) {
    opened->SubscriptionOpened(openedBy_);
  }
}

SubscriptionContext::~SubscriptionContext() {
  if (const auto script = script_.lock()) {
    script->SubscriptionEnded(openedBy_);
  }
}

void SubscriptionContext::Rundown() {
  if (const auto script = script_.lock()) {
    script->Note(openedBy_ + " context run down");
  }
}

}  // namespace enginesim
