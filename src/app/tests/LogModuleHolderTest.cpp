/*
 * Lets three threads ask one holder for the log module and compares each answer with the module
 * the process itself acquires.
 */
#include "app/base/runtime/LogModuleHolder.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LogModuleHolderTest, EveryThreadGetsTheProcessModule) {
  LogModuleHolder holder;
  std::vector<std::shared_ptr<kdw::log::LogModule>> modules(3);
  std::vector<std::thread> threads;
  for (auto& module : modules) {
    // Each thread fills its own slot of a vector sized beforehand, and the slots are read after
    // the joins.
    threads.emplace_back([&holder, &module] { module = holder.Get(); });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (const auto& module : modules) {
    EXPECT_EQ(module, kdw::log::detail::AcquireLogModule());
  }
  EXPECT_NE(holder.Get(), nullptr);
}

}  // namespace
