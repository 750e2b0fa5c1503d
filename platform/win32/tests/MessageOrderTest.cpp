// Messages of every kind reach a window in the home platform's order: sends are served first (in place,
// while the thread looks at its queue), then posted messages, input, the quit request, paint, timers.

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;
using win32test::TestThread;

// Listed in the order in which the queue is expected to serve them.
enum class Kind { Sent, Posted, Input, Quit, Paint, Timer };

constexpr UINT kSent = WM_USER + 1;
constexpr UINT kPosted = WM_USER + 2;
constexpr UINT kPostedLater = WM_USER + 3;

// `injected` gives the kinds in the order they are put in, `expected` the message numbers in the
// order they must come out.
struct OrderCase {
  const char* name;
  std::vector<Kind> injected;
  std::vector<UINT> expected;
};

class MessageOrder : public testing::TestWithParam<OrderCase> {
 protected:
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
};

TEST_P(MessageOrder, FollowsTheHomePriorities) {
  std::vector<UINT> seen;
  // Only the sent message is recorded here, because PeekMessageW runs it in place and never
  // returns it. The loop below records the queued ones, so nothing is listed twice.
  HWND window = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == kSent) {
      seen.push_back(message);
      return 0;
    }
    return std::nullopt;
  });
  ASSERT_NE(window, nullptr);
  // Lives outside the loop because the sending thread stays blocked in SendMessageW until the peek
  // loop serves it.
  std::unique_ptr<TestThread> sender;
  for (Kind kind : GetParam().injected) {
    switch (kind) {
      case Kind::Sent:
        sender =
            std::make_unique<TestThread>([window] { return static_cast<DWORD>(SendMessageW(window, kSent, 0, 0)); });
        // Returns once the send is waiting in this thread's queue.
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE), WAIT_OBJECT_0);
        break;
      case Kind::Posted:
        // Two posts, so that each case also checks that posted messages keep their order among
        // themselves.
        PostMessageW(window, kPosted, 0, 0);
        PostMessageW(window, kPostedLater, 0, 0);
        break;
      case Kind::Input:
        win32::QueueInputMessage(window, WM_KEYDOWN, VK_RETURN, 0);
        break;
      case Kind::Quit:
        PostQuitMessage(3);
        break;
      case Kind::Paint:
        // A hidden window gets no WM_PAINT, so it is shown before it is invalidated.
        ShowWindow(window, SW_SHOWNA);
        InvalidateRect(window, nullptr, FALSE);
        break;
      case Kind::Timer:
        // The timer falls due after 100 ms, and advancing the manual clock by 100 makes it due at
        // once without a real wait.
        SetTimer(window, 7, 100, nullptr);
        clock_.Advance(100);
        break;
    }
  }
  MSG message;
  // PeekMessageW returns WM_QUIT like any other message, so the loop goes on to paint and timers.
  // GetMessageW would answer false there and end it.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    seen.push_back(message.message);
    if (message.message == WM_TIMER) {
      // Timers repeat until they are killed; this one must show up only once.
      KillTimer(window, 7);
    }
    // Dispatching also lets the paint request be settled: an area left invalid would yield
    // WM_PAINT again and again, and the loop would not end.
    DispatchMessageW(&message);
  }
  EXPECT_EQ(seen, GetParam().expected);
  DestroyWindow(window);
}

// Each case injects its kinds in the reverse of the expected order, so a queue that simply served
// first come, first served would fail all of them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageOrder,
    testing::Values(OrderCase{"SentBeforePosted", {Kind::Posted, Kind::Sent}, {kSent, kPosted, kPostedLater}},
                    OrderCase{"PostedBeforeInput", {Kind::Input, Kind::Posted}, {kPosted, kPostedLater, WM_KEYDOWN}},
                    OrderCase{"PaintAndTimerAfterPosted",
                              {Kind::Timer, Kind::Paint, Kind::Posted},
                              {kPosted, kPostedLater, WM_PAINT, WM_TIMER}},
                    OrderCase{"QuitAfterPostedBeforePaint",
                              {Kind::Paint, Kind::Quit, Kind::Posted},
                              {kPosted, kPostedLater, WM_QUIT, WM_PAINT}},
                    OrderCase{"Everything",
                              {Kind::Timer, Kind::Paint, Kind::Quit, Kind::Input, Kind::Posted, Kind::Sent},
                              {kSent, kPosted, kPostedLater, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageOrderOfCreation, CreateAndDestroySendTheHomeSequence) {
  std::vector<UINT> seen;
  HWND window = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    seen.push_back(message);
    return std::nullopt;
  });
  // No pump is needed before the comparison: the whole sequence is sent directly, during creation
  // and during this call.
  DestroyWindow(window);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_DESTROY, WM_NCDESTROY}));
}

TEST(MessageFilters, PeekTakesOnlyTheAskedRangeAndWindow) {
  HWND first = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
  HWND second = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
  PostMessageW(first, WM_USER + 1, 0, 0);
  PostMessageW(second, WM_USER + 2, 0, 0);
  PostMessageW(first, WM_USER + 3, 0, 0);
  MSG message;
  // The window filter skips the message posted earlier to `first`, which stays queued.
  ASSERT_TRUE(PeekMessageW(&message, second, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 2);
  // Equal bounds select a single message number. PM_NOREMOVE leaves it in the queue, so the same
  // message turns up again after WM_USER + 1.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_USER + 3);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 3);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST(GetMessage, AnswersFalseForQuitWithItsCode) {
  PostQuitMessage(42);
  MSG message;
  // GetMessageW answers 0 only for WM_QUIT, and the exit code given to PostQuitMessage arrives in
  // wParam.
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 42U);
}

TEST(PostThreadMessage, ReachesAThreadWithoutWindowsAndFailsForUnknownThreads) {
  DWORD receivedParameter = 0;
  TestThread worker([&] {
    MSG message;
    // WM_QUIT ends the loop, and its wParam becomes the thread's exit code.
    while (GetMessageW(&message, nullptr, 0, 0)) {
      receivedParameter = static_cast<DWORD>(message.wParam);
    }
    return static_cast<DWORD>(message.wParam);
  });
  EXPECT_TRUE(PostThreadMessageW(worker.Id(), WM_USER, 77, 0));
  EXPECT_TRUE(PostThreadMessageW(worker.Id(), WM_QUIT, 5, 0));
  // Messages are taken in the order posted, so 77 is stored before the quit request with 5 ends
  // the thread. The join makes reading `receivedParameter` safe, and afterwards the id names no
  // running thread.
  EXPECT_EQ(worker.Join(), 5U);
  EXPECT_EQ(receivedParameter, 77U);
  EXPECT_FALSE(PostThreadMessageW(worker.Id(), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(TranslateMessage, TurnsAKeyIntoTheNextCharacter) {
  std::vector<std::pair<UINT, WPARAM>> seen;
  HWND window = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_USER) {
      seen.emplace_back(message, wParam);
    }
    return std::nullopt;
  });
  win32::QueueInputMessage(window, WM_KEYDOWN, 'A', 0);
  PostMessageW(window, WM_USER, 0, 0);
  MSG message;
  // Posted messages rank before input, so an unfiltered peek would return WM_USER first. The range
  // fetches the key ahead of it.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  // Without Shift the A key gives 'a'. WM_USER was already waiting, yet WM_CHAR must be handled
  // before it, so the character is not simply queued behind earlier posts.
  TranslateMessage(&message);
  DispatchMessageW(&message);
  win32test::PumpPending();
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_USER, 0}}));
  DestroyWindow(window);
}

}  // namespace
