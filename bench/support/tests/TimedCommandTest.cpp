#include "TimedCommand.h"

#include <sys/prctl.h>

#include <gtest/gtest.h>

namespace {

constexpr long kMib = 1024;

// A shell whose background child takes 64 MiB and outlives it: a program and the browser it leaves running.
TimedCommand ShellLeavingLargeChild() {
  return {{"/bin/sh", "-c", "dd if=/dev/zero of=/dev/null bs=64M count=1 2>/dev/null & exit 0"}, {}, {}};
}

TEST(TimedCommandTest, OwnPeakLeavesOutWhatTheCommandLeftRunning) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const CommandTimes times = ::Run(ShellLeavingLargeChild());
  ASSERT_TRUE(times.succeeded);
  EXPECT_GE(times.peakKib, 60 * kMib);
  EXPECT_LT(times.ownPeakKib, 32 * kMib);
  EXPECT_GT(times.ownPeakKib, 0);
}

}  // namespace
