/*
 * Keeps the published host in one atomic pointer, which does not own it.
 */
#include "browser/bridge/JsBridgeHost.h"

#include <atomic>

namespace {

std::atomic<JsBridgeHost*> theHost{nullptr};

}  // namespace

JsBridgeHost* GetJsBridgeHost() { return theHost.load(); }

void SetJsBridgeHost(JsBridgeHost* host) { theHost.store(host); }
