#include "notify/core/WindowCreationRetries.h"

#include <atomic>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "crt/Clock.h"

namespace {

class WindowCreationRetriesTest : public ::testing::Test {
 protected:
  // Lets the sleep after each of the first `waits` attempts pass on the manual clock, 100 ms each.
  std::thread PassWaits(int waits) {
    return std::thread([this, waits] {
      for (int wait = 1; wait <= waits; ++wait) {
        // The sleep after this attempt, not the one before it that may still be leaving.
        while (attempts_ != wait) {
          std::this_thread::yield();
        }
        clock_.WaitForWaiters(1);
        clock_.Advance(notify::kWindowCreationRetryDelay);
      }
    });
  }

  std::atomic<int> attempts_{0};

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(WindowCreationRetriesTest, AShortageOfMemoryIsTriedAgainAfterAPause) {
  struct Case {
    int shortages;
    BOOL result;
    int attempts;
  };
  for (const Case& c : {Case{0, TRUE, 1}, Case{2, TRUE, 3}, Case{4, TRUE, 5}, Case{5, FALSE, 5}, Case{9, FALSE, 5}}) {
    const uint64_t start = clock_.TickCount();
    attempts_ = 0;
    std::thread passer = PassWaits(c.attempts - 1);
    const BOOL result = notify::CreateWithRetries([&]() -> BOOL {
      if (++attempts_ <= c.shortages) {
        throw std::bad_alloc();
      }
      return TRUE;
    });
    passer.join();
    EXPECT_EQ(result, c.result) << c.shortages;
    EXPECT_EQ(attempts_, c.attempts) << c.shortages;
    EXPECT_EQ(clock_.TickCount() - start, (c.attempts - 1) * 100u) << c.shortages;
  }
}

TEST_F(WindowCreationRetriesTest, AnyOtherFailureEndsTheAttempts) {
  int attempts = 0;
  EXPECT_FALSE(notify::CreateWithRetries([&] {
    ++attempts;
    return FALSE;
  }));
  EXPECT_EQ(attempts, 1);
}

}  // namespace
