/*
 * Checks which threads pass ExpectUiThread before, during and after a UiThreadScope.
 */
#include "crt/UiThread.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

void CallFromWorker(const char* function) {
  std::thread worker([function] { crt::ExpectUiThread(function); });
  worker.join();
}

TEST(UiThread, AnyThreadPassesWhileNoneIsClaimed) { CallFromWorker("Anything"); }

TEST(UiThread, TheClaimingThreadPasses) {
  const crt::UiThreadScope claimed;
  crt::ExpectUiThread("Anything");
}

TEST(UiThread, AnEndedClaimGivesBackTheOneBefore) {
  {
    const crt::UiThreadScope claimed;
    // The inner claim begins and ends on another thread while the outer one lives; this thread
    // must then hold the claim again.
    std::thread other([] { const crt::UiThreadScope inner; });
    other.join();
    crt::ExpectUiThread("Anything");
  }
  CallFromWorker("Anything");
}

}  // namespace
