// Sends between threads: the sender blocks and serves the sends addressed to it meanwhile, as at home.

#include <atomic>
#include <cstring>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;
using win32test::TestThread;

constexpr UINT kAskWorker = WM_USER + 10;
constexpr UINT kAskUi = WM_USER + 11;

// A worker thread with one window, pumping until WM_QUIT.
class Worker {
 public:
  // The window is created on the worker's own thread, because a window's messages are served by
  // the thread that made it. The constructor returns only after ready_ is set, so Window() never
  // reads the handle before it is written.
  explicit Worker(win32test::Handler handler)
      : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, handler] {
          window_ = CreateTestWindow(handler);
          SetEvent(ready_);
          MSG message;
          // GetMessageW gives 0 for WM_QUIT and -1 on an error, so only a positive result goes on.
          // Sends from other threads are served inside this call and are not returned by it.
          while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
          }
          DestroyWindow(window_);
          return static_cast<DWORD>(message.wParam);
        }) {
    WaitForSingleObject(ready_, INFINITE);
  }

  // The quit message goes to the thread, not to the window, and ends the loop above. Joining
  // before the members go keeps the handler from running on with references to a test's locals,
  // which is why tests declare what the handler captures before the Worker.
  ~Worker() {
    PostThreadMessageW(thread_.Id(), WM_QUIT, 0, 0);
    thread_.Join();
    CloseHandle(ready_);
  }

  HWND Window() const { return window_; }

 private:
  HANDLE ready_;
  HWND window_ = nullptr;
  // Declared last because members are initialised in this order: the thread starts at once and
  // uses ready_ and window_, which must be set up by then.
  TestThread thread_;
};

// The UI thread sends 4, the worker sends 4 * 10 = 40 back, the UI handler answers 41 and the
// worker doubles it to 82. If the waiting UI thread did not serve the nested send, each thread
// would wait for the other for ever.
TEST(CrossThreadSend, NestedSendFromTheWorkerIsServedWhileTheUiWaits) {
  DWORD uiThread = GetCurrentThreadId();
  std::atomic<DWORD> uiHandlerThread{0};
  HWND ui = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != kAskUi) {
      return std::nullopt;
    }
    uiHandlerThread = GetCurrentThreadId();
    EXPECT_TRUE(InSendMessage());
    return static_cast<LRESULT>(wParam) + 1;
  });
  Worker worker([ui](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != kAskWorker) {
      return std::nullopt;
    }
    return SendMessageW(ui, kAskUi, wParam * 10, 0) * 2;
  });
  EXPECT_EQ(SendMessageW(worker.Window(), kAskWorker, 4, 0), 82);
  EXPECT_EQ(uiHandlerThread, uiThread);
  EXPECT_FALSE(InSendMessage());
  DestroyWindow(ui);
}

TEST(CrossThreadSend, CopyDataArrivesWhileTheSenderWaits) {
  std::string received;
  Worker worker([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_COPYDATA) {
      return std::nullopt;
    }
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    received.assign(static_cast<const char*>(data->lpData), data->cbData);
    return static_cast<LRESULT>(data->dwData);
  });
  char payload[] = "open settings";
  // The length is 13 and leaves out the terminating zero, so the receiver has to build its string
  // from cbData.
  COPYDATASTRUCT data{7, static_cast<DWORD>(std::strlen(payload)), payload};
  EXPECT_EQ(SendMessageW(worker.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 7);
  EXPECT_EQ(received, "open settings");
  // The payload pointer is good only while the sender is blocked, so posting this message is
  // refused.
  EXPECT_FALSE(PostMessageW(worker.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
  EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
}

TEST(CrossThreadSend, ReplyMessageReleasesTheSenderBeforeTheHandlerEnds) {
  HANDLE handlerMayFinish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Worker worker([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != kAskWorker) {
      return std::nullopt;
    }
    // The sender gets 5 here and goes on while the handler is still held at the event; the 9
    // returned later reaches nobody.
    ReplyMessage(5);
    EXPECT_EQ(InSendMessageEx(nullptr), ISMEX_SEND | ISMEX_REPLIED);
    WaitForSingleObject(handlerMayFinish, INFINITE);
    return 9;
  });
  EXPECT_EQ(SendMessageW(worker.Window(), kAskWorker, 0, 0), 5);
  SetEvent(handlerMayFinish);
  CloseHandle(handlerMayFinish);
}

TEST(CrossThreadSend, NotifyMessageDoesNotWaitForTheReceiver) {
  HANDLE handled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE mayHandle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Worker worker([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != kAskWorker) {
      return std::nullopt;
    }
    // Holds the handler until the test has looked at the handled event, so the zero-timeout check
    // below cannot race with a quick worker.
    WaitForSingleObject(mayHandle, INFINITE);
    SetEvent(handled);
    return 0;
  });
  EXPECT_TRUE(SendNotifyMessageW(worker.Window(), kAskWorker, 0, 0));
  EXPECT_EQ(WaitForSingleObject(handled, 0), WAIT_TIMEOUT) << "the sender went on before the handler ran";
  SetEvent(mayHandle);
  // Once this wait returns, the handler has made its last use of both events, so they can be
  // closed.
  EXPECT_EQ(WaitForSingleObject(handled, INFINITE), WAIT_OBJECT_0);
  CloseHandle(handled);
  CloseHandle(mayHandle);
}

// A peek for posted messages alone leaves a send from another thread waiting; one that names sends too serves it.
TEST(CrossThreadSend, APeekForPostedMessagesLeavesSendsWaiting) {
  std::atomic<int> served{0};
  HWND ui = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != kAskUi) {
      return std::nullopt;
    }
    ++served;
    return 0;
  });
  // Joined before the queue is looked at, so the send is certain to be waiting when the first peek
  // runs.
  TestThread sender([ui] { return SendNotifyMessageW(ui, kAskUi, 0, 0) ? 0u : 1u; });
  EXPECT_EQ(sender.Join(), 0u);
  ASSERT_TRUE(PostMessageW(ui, kAskWorker, 0, 0));
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kAskWorker, kAskWorker, PM_REMOVE | PM_QS_POSTMESSAGE));
  EXPECT_EQ(message.message, kAskWorker);
  EXPECT_EQ(served, 0) << "the send waits";
  // FALSE although the send was served: sent messages are dispatched inside the peek and are not
  // returned, and the one posted message was already removed above.
  EXPECT_FALSE(
      PeekMessageW(&message, nullptr, kAskWorker, kAskWorker, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE));
  EXPECT_EQ(served, 1) << "naming the sent messages serves them";
  DestroyWindow(ui);
}

TEST(CrossThreadSend, SendToAThreadThatEndsCompletesWithZero) {
  HANDLE windowReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window = nullptr;
  TestThread owner([&] {
    // The handler would answer 99, so the 0 the sender gets shows that it never ran.
    window = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return 99; });
    SetEvent(windowReady);
    // Ends as soon as a send waits for it, without serving it.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE);
    return DWORD{0};
  });
  WaitForSingleObject(windowReady, INFINITE);
  SetLastError(0);
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
  owner.Join();
  EXPECT_FALSE(IsWindow(window));
  // The first send was released by the end of the owner thread; this one finds no window at all
  // and fails at once with its own error.
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  CloseHandle(windowReady);
}

TEST(CrossThreadSend, TimeOutFollowsTheManualClock) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE windowReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window = nullptr;
  std::atomic<int> handled{0};
  TestThread busy([&] {
    window = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_USER) {
        ++handled;
      }
      return std::nullopt;
    });
    SetEvent(windowReady);
    // Blocks on an event without looking at messages, so the send stays unserved until its time is
    // up.
    WaitForSingleObject(release, INFINITE);
    win32test::PumpPending();
    DestroyWindow(window);
    return DWORD{0};
  });
  WaitForSingleObject(windowReady, INFINITE);
  TestThread advancer([&] {
    // The clock may move only once the send is waiting on it. Moved earlier, the 500 would pass
    // before the send had set its limit, and the send would never time out.
    clock.WaitForWaiters(1);
    clock.Advance(500);
    return DWORD{0};
  });
  // Starts at 1 so that the 0 checked below must have been written by the failed call.
  DWORD_PTR result = 1;
  EXPECT_EQ(SendMessageTimeoutW(window, WM_USER, 0, 0, SMTO_NORMAL, 500, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(result, 0U);
  advancer.Join();
  // Only now does the busy thread pump, which gives the timed-out message its chance to arrive;
  // handled staying 0 shows it had left the queue.
  SetEvent(release);
  busy.Join();
  EXPECT_EQ(handled, 0) << "a timed-out send is withdrawn";
  CloseHandle(release);
  CloseHandle(windowReady);
}

}  // namespace
