/*
 * Checks when WaitForEngineReady returns at once and when it blocks, on a manual clock so that no
 * real time has to pass. The fixture holds the shared event and writes the setting, while a second
 * thread makes the blocking call and the test moves the clock or has another process set the
 * event.
 */
#include "app/object/EngineReadyWait.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"
#include "suite/common/SharedObjects.h"
#include "suite/settings/Settings.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace {

class EngineReadyWaitTest : public ::testing::Test {
 protected:
  ~EngineReadyWaitTest() override {
    if (ready_ != nullptr) {
      CloseHandle(ready_);
    }
  }

  void HoldTheEvent() { ready_ = secCreateSharedEvent(dep_secGetPublicSecurity(), kEngineReadyEventId, 0); }
  void SetWaitSeconds(int32_t seconds) {
    ASSERT_EQ(kdw::settings::SetProperty(0, u"UserInterface", u"WaitForZmvxReady", seconds), 0u);
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  HANDLE ready_ = nullptr;
};

TEST_F(EngineReadyWaitTest, NoWaitWithoutTheEventOrWhenTheSettingSaysZero) {
  WaitForEngineReady();
  HoldTheEvent();
  SetWaitSeconds(0);
  WaitForEngineReady();
  EXPECT_EQ(clock_.WaiterCount(), 0u);
}

TEST_F(EngineReadyWaitTest, AnUnsignalledEventIsWaitedForAsManySecondsAsTheSettingSays) {
  HoldTheEvent();
  std::atomic<bool> done = false;
  std::thread waiter([&] {
    WaitForEngineReady();
    done = true;
  });
  // The clock may move only once the waiter is registered. No setting is stored here, and the wait
  // still holds at 29,999 ms and ends at 30,000.
  clock_.WaitForWaiters(1);
  clock_.Advance(29'999);
  EXPECT_FALSE(done);
  clock_.Advance(1);
  waiter.join();
  EXPECT_TRUE(done);
}

TEST_F(EngineReadyWaitTest, TheEngineSettingTheEventFromItsProcessEndsTheWait) {
  shell::MachineObjects machine;
  SetWaitSeconds(5);
  HoldTheEvent();
  std::thread waiter([] { WaitForEngineReady(); });
  clock_.WaitForWaiters(1);
  testing_support::PeerProcess engine(ZM_EVENT_SETTER, {prefix_.Root().string(), "0x40008"});
  EXPECT_EQ(engine.ReadLine(), "set");
  waiter.join();
  // The clock still stands at zero, so the event ended the wait and not the five-second limit.
  EXPECT_EQ(GetTickCount(), 0u);
}

}  // namespace
