// TrackMouseEvent: the hover after the hover time on the project clock, the leave when mouse input goes to
// another window, each ending its tracking, and TME_CANCEL.

#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "crt/Clock.h"

namespace {

using win32test::CreateTestWindow;

struct Seen {
  HWND window;
  UINT message;
  LPARAM point;
};

// Runs on one thread with a manual clock, so time passes and messages are handled just where a
// test says so. Both windows share one recorder, and the window in each entry tells which of them
// got the message.
class MouseTracking : public testing::Test {
 protected:
  void SetUp() override {
    auto record = [this](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      // Keeps just the two tracking messages, so the moves that drive a test never count in seen_.
      if (message == WM_MOUSEHOVER || message == WM_MOUSELEAVE) {
        seen_.push_back({window, message, lParam});
        return 0;
      }
      return std::nullopt;
    };
    first_ = CreateTestWindow(record);
    second_ = CreateTestWindow(record);
  }
  void TearDown() override {
    DestroyWindow(first_);
    DestroyWindow(second_);
    // Drains what the windows left in the thread's queue, which the next test shares.
    win32test::PumpPending();
  }

  // Queues the move and handles it before returning, so the pointer's new place is known to the
  // next call.
  void MoveTo(HWND window, int x, int y) {
    win32::QueueInputMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    win32test::PumpPending();
  }

  BOOL Track(HWND window, DWORD flags, DWORD hoverTime = HOVER_DEFAULT) {
    TRACKMOUSEEVENT request;
    request.dwFlags = flags;
    request.hwndTrack = window;
    request.dwHoverTime = hoverTime;
    return TrackMouseEvent(&request);
  }

  // Moving the clock does not run a handler by itself; a hover or leave that came due reaches
  // seen_ through the pump.
  void Advance(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    win32test::PumpPending();
  }

  std::vector<UINT> Messages() const {
    std::vector<UINT> messages;
    for (const auto& seen : seen_) {
      messages.push_back(seen.message);
    }
    return messages;
  }

  // Declared before installed_, which refers to it and so must be destroyed first.
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  HWND first_ = nullptr;
  HWND second_ = nullptr;
  std::vector<Seen> seen_;
};

TEST_F(MouseTracking, HoverComesAfterTheHoverTimeOnceThePointerRests) {
  MoveTo(first_, 10, 10);
  ASSERT_TRUE(Track(first_, TME_HOVER));
  // HOVER_DEFAULT stands for 400 ms here: nothing at 399, the hover at 399 + 1.
  Advance(399);
  EXPECT_TRUE(seen_.empty());
  MoveTo(first_, 12, 8);  // within the hover rectangle: the time runs on
  Advance(1);
  ASSERT_EQ(seen_.size(), 1U);
  EXPECT_EQ(seen_[0].window, first_);
  EXPECT_EQ(seen_[0].message, WM_MOUSEHOVER);
  // The hover reports where the pointer is when the time runs out, (12, 8), not where tracking
  // began.
  EXPECT_EQ(seen_[0].point, MAKELPARAM(12, 8));
  Advance(1000);
  EXPECT_EQ(seen_.size(), 1U) << "the hover ended its tracking";
}

TEST_F(MouseTracking, MovingOutOfTheHoverRectangleStartsTheTimeAgain) {
  MoveTo(first_, 10, 10);
  Track(first_, TME_HOVER, 100);
  Advance(90);
  // Three pixels sideways leaves the rectangle, while the two pixels of the test above stayed
  // inside. The 90 ms already spent are lost.
  MoveTo(first_, 13, 10);
  Advance(90);
  EXPECT_TRUE(seen_.empty());
  // 190 ms after the request but 100 ms after the move, which is the moment that counts.
  Advance(10);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_MOUSEHOVER});
}

TEST_F(MouseTracking, LeaveComesWhenMouseInputGoesElsewhereAndEndsHoverToo) {
  MoveTo(first_, 10, 10);
  Track(first_, TME_HOVER | TME_LEAVE);
  // A move inside the same window may restart the hover time but is no leave.
  MoveTo(first_, 20, 20);
  EXPECT_TRUE(seen_.empty());
  MoveTo(second_, 5, 5);
  ASSERT_EQ(Messages(), std::vector<UINT>{WM_MOUSELEAVE});
  EXPECT_EQ(seen_[0].window, first_);
  // Far beyond the hover time: the leave ended the hover request made with it, and coming back to
  // the window does not revive either.
  Advance(1000);
  MoveTo(first_, 10, 10);
  EXPECT_EQ(seen_.size(), 1U) << "nothing is tracked any more";
}

TEST_F(MouseTracking, ThePointerLeavingTheThreadsWindowsEndsTrackingAfterTheInputBeforeIt) {
  MoveTo(first_, 10, 10);
  Track(first_, TME_HOVER | TME_LEAVE);
  // Queued without pumping, so that the move and the pointer's leave wait in the queue together
  // and their order can be seen.
  win32::QueueInputMessage(first_, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  ASSERT_TRUE(win32::QueuePointerLeave(GetCurrentThreadId()));
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_MOUSEMOVE) << "the input queued before the leave comes first";
  EXPECT_EQ(message.hwnd, first_);
  DispatchMessageW(&message);
  win32test::PumpPending();
  ASSERT_EQ(Messages(), std::vector<UINT>{WM_MOUSELEAVE});
  EXPECT_EQ(seen_[0].window, first_);
  Advance(1000);
  EXPECT_EQ(seen_.size(), 1U) << "hover ended with it";
  // The first leave used up its request, so this is a new one; it is answered without further
  // input.
  Track(first_, TME_LEAVE);
  win32test::PumpPending();
  EXPECT_EQ(seen_.size(), 2U) << "no window of the thread is under the pointer any more";
}

TEST_F(MouseTracking, APointerLeaveIsNeverHandedOutAsAMessage) {
  ASSERT_TRUE(win32::QueuePointerLeave(GetCurrentThreadId()));
  MSG message;
  // The queue holds the leave and nothing else, yet the caller is told there is no message.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(win32::QueuePointerLeave(0x7FFFFFF0)) << "a thread without a queue";
}

TEST_F(MouseTracking, ALeaveAskedForWhileThePointerIsElsewhereComesAtOnce) {
  MoveTo(second_, 5, 5);
  Track(first_, TME_LEAVE);
  win32test::PumpPending();
  ASSERT_EQ(Messages(), std::vector<UINT>{WM_MOUSELEAVE});
  EXPECT_EQ(seen_[0].window, first_);
}

TEST_F(MouseTracking, CancelEndsTheTrackingItNames) {
  MoveTo(first_, 10, 10);
  Track(first_, TME_HOVER | TME_LEAVE);
  // Cancels the hover half alone; the leave half needs its own cancel below before the move to the
  // other window.
  ASSERT_TRUE(Track(first_, TME_HOVER | TME_CANCEL));
  Advance(1000);
  EXPECT_TRUE(seen_.empty());
  Track(first_, TME_LEAVE | TME_CANCEL);
  MoveTo(second_, 5, 5);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(MouseTracking, BadRequestsFail) {
  TRACKMOUSEEVENT request;
  // The other fields are valid, so the size alone makes this request fail.
  request.cbSize = 0;
  request.hwndTrack = first_;
  request.dwFlags = TME_LEAVE;
  EXPECT_FALSE(TrackMouseEvent(&request));
  EXPECT_FALSE(TrackMouseEvent(nullptr));
  EXPECT_FALSE(Track(reinterpret_cast<HWND>(0x7777), TME_LEAVE));
}

}  // namespace
