// WinEvent hooks get the events of their range on their own thread, when it looks at its queue.

#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Keeps one hook callback as it arrived, so a test can check which events came and on which
// thread. Record is the hook procedure and appends to g_received; a test installs it with
// SetWinEventHook, raises events with NotifyWinEvent and then pumps its queue, which is when
// entries appear. eventThread is the raiser as reported to the hook, callingThread the thread
// Record itself ran on.
struct Received {
  DWORD event;
  HWND window;
  LONG objectId;
  LONG childId;
  DWORD eventThread;
  DWORD callingThread;
};

// A hook procedure gets no user pointer, so its results go through a global, which SetUp empties.
std::vector<Received> g_received;

void Record(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD eventThread, DWORD) {
  g_received.push_back({event, window, objectId, childId, eventThread, GetCurrentThreadId()});
}

class WinEventHooksTest : public testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    win32::ClearRecorders();
  }
  void TearDown() override { win32::ClearRecorders(); }
};

TEST_F(WinEventHooksTest, EventsOfAnotherThreadArriveOnTheHookingThreadWhenItPumps) {
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_FOCUS, nullptr, &Record, 0, 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  DWORD raiser = 0;
  win32test::TestThread thread([&] {
    raiser = GetCurrentThreadId();
    NotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 7);
    // At 0x800E this lies above the hooked range of 0x8002 to 0x8005, so the recorder counts it
    // but Record never gets it.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, nullptr, OBJID_CLIENT, 8);
    NotifyWinEvent(EVENT_OBJECT_SHOW, nullptr, 12, 0);
    return 0u;
  });
  // Joining first means all three events are raised before the check that none was delivered yet.
  thread.Join();
  EXPECT_TRUE(g_received.empty()) << "nothing runs inside NotifyWinEvent";
  win32test::PumpPending();
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[0].event, EVENT_OBJECT_FOCUS);
  EXPECT_EQ(g_received[0].childId, 7);
  EXPECT_EQ(g_received[0].eventThread, raiser);
  EXPECT_EQ(g_received[0].callingThread, GetCurrentThreadId());
  EXPECT_EQ(g_received[1].event, EVENT_OBJECT_SHOW);
  EXPECT_EQ(g_received[1].objectId, 12);
  EXPECT_EQ(win32::RecordedWinEvents().size(), 3u) << "the recorder still sees every event";
  EXPECT_TRUE(UnhookWinEvent(hook));
}

TEST_F(WinEventHooksTest, SkippingTheOwnThreadAndUnhookingDropEvents) {
  // The range covers every event, so only the flag can keep this one out.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &Record, 0, 0, WINEVENT_SKIPOWNTHREAD);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 1);
  win32test::PumpPending();
  EXPECT_TRUE(g_received.empty());
  EXPECT_TRUE(UnhookWinEvent(hook));
  EXPECT_FALSE(UnhookWinEvent(hook));

  HWINEVENTHOOK second = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &Record, 0, 0, 0);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 1);
  EXPECT_TRUE(UnhookWinEvent(second));
  win32test::PumpPending();
  EXPECT_TRUE(g_received.empty()) << "an event queued before unhooking is dropped";
  // Refused: a missing procedure, then a range whose lower end (0x8005) lies above its upper end
  // (0x8002).
  EXPECT_EQ(SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SHOW, nullptr, &Record, 0, 0, 0), nullptr);
}

}  // namespace
