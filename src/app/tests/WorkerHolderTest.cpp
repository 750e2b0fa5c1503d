/*
 * Checks that WorkerHolder takes a single piece of work and that its destructor ends it.
 */
#include "app/base/runtime/WorkerHolder.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkerHolderTest, DestructionStopsTheWorkerAndWaitsForIt) {
  std::atomic<bool> returned = false;
  {
    WorkerHolder holder;
    ASSERT_TRUE(holder.Start([&](const std::atomic<bool>& stop) {
      // Leaves the loop only once stop is set, so a destructor that did not set it would hang the
      // test.
      while (!stop) {
        std::this_thread::yield();
      }
      returned = true;
    }));
  }
  EXPECT_TRUE(returned);
}

TEST(WorkerHolderTest, HoldsOneWorkerOnlyAndRefusesEmptyWork) {
  WorkerHolder holder;
  EXPECT_FALSE(holder.Start(nullptr));
  EXPECT_TRUE(holder.Start([](const std::atomic<bool>&) {}));
  // Refused even if the first worker has already returned.
  EXPECT_FALSE(holder.Start([](const std::atomic<bool>&) {}));
}

TEST(WorkerHolderTest, EmptyHolderEndsAtOnceAndInstanceIsOne) {
  { WorkerHolder holder; }
  EXPECT_EQ(&WorkerHolder::Instance(), &WorkerHolder::Instance());
}

}  // namespace
