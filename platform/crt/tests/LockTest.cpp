#include "crt/Lock.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

// A timed wait hands the mutex back to its waiter whether it ends by the deadline or by the change: the waiter
// can let go of it afterwards and another thread can take it.
class Flag {
 public:
  bool WaitUntil(uint64_t deadline) {
    crt::MutexLock hold(lock_);
    return changed_.WaitUntil(lock_, deadline, [this]() ZM_REQUIRES(lock_) { return set_; });
  }
  void Set() {
    crt::MutexLock hold(lock_);
    set_ = true;
    changed_.NotifyAll();
  }

 private:
  crt::Mutex lock_;
  crt::ConditionVariable changed_;
  bool set_ ZM_GUARDED_BY(lock_) = false;
};

TEST(ConditionVariable, TimedWaitEndsAtTheDeadlineOfTheInstalledClock) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  Flag flag;
  bool answer = true;
  std::thread waiter([&] { answer = flag.WaitUntil(100); });
  clock.WaitForWaiterUntil(100);
  clock.Advance(100);
  waiter.join();
  EXPECT_FALSE(answer);
  flag.Set();
  EXPECT_TRUE(flag.WaitUntil(100));
}

TEST(ConditionVariable, TimedWaitEndsWhenTheChangeComes) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  Flag flag;
  bool answer = false;
  std::thread waiter([&] { answer = flag.WaitUntil(100); });
  clock.WaitForWaiterUntil(100);
  flag.Set();
  waiter.join();
  EXPECT_TRUE(answer);
}

}  // namespace
