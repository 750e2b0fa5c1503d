/*
 * Checks the wait for installations, where each RunningInstallation object counts as running for
 * as long as it lives. The wait runs on a second thread against a manual clock, so its time passes
 * only when the test advances it. WaitForWaiters comes before an advance or a check, so that the
 * other thread is waiting by then.
 */
#include "settings/install/RunningInstallations.h"

#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "crt/Clock.h"

namespace {

class RunningInstallationsTest : public ::testing::Test {
 protected:
  // The exit's wait, on a thread of its own; it has begun to wait once this returns.
  std::future<bool> StartWaiting(DWORD milliseconds) {
    std::future<bool> waited =
        std::async(std::launch::async, [milliseconds] { return settings::WaitForInstallations(milliseconds); });
    clock_.WaitForWaiters(1);
    return waited;
  }
  static bool Done(const std::future<bool>& waited) {
    return waited.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scoped_{clock_};
};

TEST_F(RunningInstallationsTest, WithNothingRunningTheWaitIsOverAtOnce) {
  EXPECT_TRUE(settings::WaitForInstallations(60000));
  { const settings::RunningInstallation ended; }
  EXPECT_TRUE(settings::WaitForInstallations(0));
}

TEST_F(RunningInstallationsTest, TheWaitEndsWhenTheLastInstallationEnds) {
  auto first = std::make_unique<settings::RunningInstallation>();
  auto second = std::make_unique<settings::RunningInstallation>();
  std::future<bool> waited = StartWaiting(60000);
  // One millisecond short of the limit, so the wait must still be open.
  clock_.Advance(59999);
  clock_.WaitForWaiters(1);
  EXPECT_FALSE(Done(waited));
  first.reset();
  clock_.WaitForWaiters(1);
  EXPECT_FALSE(Done(waited)) << "one still runs";
  second.reset();
  EXPECT_TRUE(waited.get());
}

TEST_F(RunningInstallationsTest, TheWaitGivesUpAfterItsTime) {
  const settings::RunningInstallation held;
  std::future<bool> waited = StartWaiting(60000);
  clock_.Advance(60000);
  EXPECT_FALSE(waited.get());
  // A limit of 0 makes the call a plain query: it answers false while one is held.
  EXPECT_FALSE(settings::WaitForInstallations(0));
}

}  // namespace
