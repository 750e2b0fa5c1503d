#include "TimedCommand.h"

#include <string>

#include <sys/prctl.h>

#include <gtest/gtest.h>

namespace {

constexpr long kMib = 1024;

// A shell whose child takes 64 MiB, as a program starts a browser: the shell left running, or waited for.
struct ChildCase {
  const char* name;
  const char* ending;
};

constexpr ChildCase kChildCases[] = {{"left running", " & exit 0"}, {"waited for", " & wait"}};

TEST(TimedCommandTest, OwnPeakLeavesOutTheChildrenTheCommandStarted) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const ChildCase& child : kChildCases) {
    SCOPED_TRACE(child.name);
    const std::string script = std::string("dd if=/dev/zero of=/dev/null bs=64M count=16 2>/dev/null") + child.ending;
    const CommandTimes times = ::Run({{"/bin/sh", "-c", script}, {}, {}});
    ASSERT_TRUE(times.succeeded);
    EXPECT_GE(times.peakKib, 60 * kMib);
    EXPECT_LT(times.ownPeakKib, 32 * kMib);
    EXPECT_GT(times.ownPeakKib, 0);
  }
}

}  // namespace
