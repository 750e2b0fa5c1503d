#include "SubscriptionContext.h"

#include "RpcScript.h"

namespace enginesim {

void SubscriptionContext::Rundown() {
  if (const auto script = script_.lock()) script->Note(openedBy_ + " context run down");
}

}  // namespace enginesim
