/*
 * Keeps the shutdown state in one atomic flag, so threads share it without a lock.
 */
#include "notify/core/AppShutdown.h"

#include <atomic>

namespace notify {
namespace {

std::atomic<bool> g_shuttingDown = false;

}  // namespace

bool IsShuttingDown() { return g_shuttingDown.load(); }

void SetShuttingDown(bool shuttingDown) { g_shuttingDown.store(shuttingDown); }

}  // namespace notify
