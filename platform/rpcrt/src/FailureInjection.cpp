/*
 * Holds at most one pending failure status per runtime step, under one mutex. Injecting again for
 * a step replaces its status, and taking the status removes it, so the next take answers RPC_S_OK.
 */
#include "rpcrt/FailureInjection.h"

#include <map>
#include <mutex>

namespace rpcrt {

namespace {

std::mutex injectedMutex;
std::map<RuntimeStep, RPC_STATUS> injected;

}  // namespace

void InjectFailure(RuntimeStep step, RPC_STATUS status) {
  std::lock_guard lock(injectedMutex);
  injected[step] = status;
}

RPC_STATUS TakeInjectedFailure(RuntimeStep step) {
  std::lock_guard lock(injectedMutex);
  const auto found = injected.find(step);
  if (found == injected.end()) {
    return RPC_S_OK;
  }
  const RPC_STATUS status = found->second;
  injected.erase(found);
  return status;
}

}  // namespace rpcrt
