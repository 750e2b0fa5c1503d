/*
 * One atomic thread id records which thread holds the user-interface role. Each scope claims it
 * and later restores the id it replaced, so nested scopes must end in reverse order. Debug builds
 * abort on a call from another thread.
 */
#include "crt/UiThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace crt {
namespace {

// No thread's id while none is claimed.
std::atomic<std::thread::id> g_uiThread;

}  // namespace

UiThreadScope::UiThreadScope() : previous_(g_uiThread.exchange(std::this_thread::get_id())) {}

UiThreadScope::~UiThreadScope() { g_uiThread = previous_; }

void ExpectUiThread([[maybe_unused]] const char* function) {
#ifndef NDEBUG
  const std::thread::id claimed = g_uiThread;
  if (claimed != std::thread::id() && claimed != std::this_thread::get_id()) {
    std::fprintf(stderr, "%s called off the user-interface thread\n", function);
    std::abort();
  }
#endif
}

}  // namespace crt
