#include "browsercleanup/ZmBehav_BrowserCleanup.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// The watcher ends only on its stop event: were it not signalled, the join would never return.
TEST(ZmBehav_BrowserCleanupTest, TheWatcherRunsUntilStoppedAndCanBeStartedAgain) {
  browsercleanup::ZmBehav_BrowserCleanup cleanup;
  EXPECT_FALSE(cleanup.WatcherRunning());
  cleanup.StartWatcherThread();
  EXPECT_TRUE(cleanup.WatcherRunning());
  cleanup.StopWatcherThread();
  EXPECT_FALSE(cleanup.WatcherRunning());
  // A new start resets the event, so the new watcher waits again instead of ending at once.
  cleanup.StartWatcherThread();
  cleanup.StartWatcherThread();
  EXPECT_TRUE(cleanup.WatcherRunning());
  cleanup.StopWatcherThread();
  cleanup.StopWatcherThread();
  EXPECT_FALSE(cleanup.WatcherRunning());
}

TEST(ZmBehav_BrowserCleanupTest, ARunningWatcherEndsWithItsBehaviour) {
  auto cleanup = std::make_unique<browsercleanup::ZmBehav_BrowserCleanup>();
  cleanup->StartWatcherThread();
  cleanup.reset();
}

}  // namespace
