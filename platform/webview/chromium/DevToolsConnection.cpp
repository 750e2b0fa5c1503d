/*
 * Holds the process-wide active connection in one atomic pointer, which any thread may read and
 * which owns nothing.
 */
#include "DevToolsConnection.h"

#include <atomic>

namespace webview::chromium {
namespace {

std::atomic<DevToolsConnection*> active{nullptr};

}  // namespace

DevToolsConnection* ActiveConnection() { return active.load(); }

void SetActiveConnection(DevToolsConnection* connection) { active.store(connection); }

}  // namespace webview::chromium
