/*
 * Holds the process's host pointer in one atomic, so setting and reading it need no lock.
 */
#include "chest/ui/ChestSubmitHost.h"

#include <atomic>

namespace {

std::atomic<ChestSubmitHost*>& Host() {
  static std::atomic<ChestSubmitHost*> host{nullptr};
  return host;
}

}  // namespace

void UseChestSubmitHost(ChestSubmitHost* host) { Host().store(host); }

ChestSubmitHost* CurrentChestSubmitHost() { return Host().load(); }
