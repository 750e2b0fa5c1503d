/*
 * Checks a Stopwatch against a hand-driven clock, advanced 5000 ms beforehand to show that only
 * later time counts.
 */
#include "app/base/runtime/Stopwatch.h"

#include <gtest/gtest.h>

#include "crt/Clock.h"

namespace {

TEST(StopwatchTest, CountsWholeMillisecondsSinceItWasMade) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  clock.Advance(5000);
  const Stopwatch watch;
  EXPECT_EQ(watch.ElapsedMs(), 0);
  clock.Advance(1234);
  EXPECT_EQ(watch.ElapsedMs(), 1234);
}

}  // namespace
