// A window tells whether the message it handles came from this process or was relayed for another one.

#include "win32/MessageSender.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;
using win32test::TestThread;

constexpr UINT kAsk = WM_USER + 20;
// Only has to differ from 0, the value that stands for this process.
constexpr DWORD kOtherProcess = 4242;

// Owns a window that notes, for each kAsk it handles, which process the message is said to come
// from.
class MessageSenderTest : public ::testing::Test {
 protected:
  MessageSenderTest()
      : window_(CreateTestWindow([this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (message != kAsk) {
            return std::nullopt;
          }
          // Has to be read inside the handler, since outside any message the answer is 0.
          seen_.push_back(win32::CurrentMessageSenderProcess());
          return 1;
        })) {}
  ~MessageSenderTest() override { DestroyWindow(window_); }

  // Runs `body` on another thread of this process and waits for it, serving the sends meanwhile.
  void OnOtherThread(const std::function<void()>& body) {
    TestThread thread([&] {
      body();
      return DWORD{0};
    });
    const HANDLE ended = thread.Handle();
    // The wait answers WAIT_OBJECT_0 once the thread has ended and another value when messages
    // arrive; those are pumped and the wait resumes. Joining straight away would deadlock, because
    // a send in `body` waits for this very thread.
    while (MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      win32test::PumpPending();
    }
    thread.Join();
  }

  HWND window_;
  std::vector<DWORD> seen_;
};

TEST_F(MessageSenderTest, EachWayOfArrivingNamesItsProcess) {
  struct Case {
    const char* name;
    std::function<void()> deliver;
    DWORD expected;
  };
  const Case cases[] = {
      {"a send on the window's own thread", [this] { SendMessageW(window_, kAsk, 0, 0); }, 0},
      {"a send from another thread of this process",
       [this] { OnOtherThread([&] { SendMessageW(window_, kAsk, 0, 0); }); }, 0},
      {"a send relayed for another process",
       [this] {
         OnOtherThread([&] {
           win32::ScopedMessageSenderProcess relay(kOtherProcess);
           SendMessageW(window_, kAsk, 0, 0);
         });
       },
       kOtherProcess},
      {"a post relayed for another process",
       [this] {
         OnOtherThread([&] {
           // The relay scope may have ended before the posted message is handled, so the process
           // id has to travel with the message.
           win32::ScopedMessageSenderProcess relay(kOtherProcess);
           PostMessageW(window_, kAsk, 0, 0);
         });
         // A post does not hold up the other thread, which can end before its message was served,
         // so the queue is pumped once more.
         win32test::PumpPending();
       },
       kOtherProcess},
      {"a post from this thread",
       [this] {
         PostMessageW(window_, kAsk, 0, 0);
         win32test::PumpPending();
       },
       0},
      {"a send after the relay ended",
       [this] {
         // The relay scope is closed before the send, which must then count as this process's own.
         OnOtherThread([&] {
           { win32::ScopedMessageSenderProcess relay(kOtherProcess); }
           SendMessageW(window_, kAsk, 0, 0);
         });
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    c.deliver();
    EXPECT_EQ(seen_, std::vector<DWORD>{c.expected});
    EXPECT_EQ(win32::CurrentMessageSenderProcess(), 0u) << "outside any message";
  }
}

TEST_F(MessageSenderTest, ASendMadeWhileHandlingARelayedOneIsTheHandlersOwn) {
  // Starts at 1, which is neither expected value, so a handler that never ran would be noticed.
  DWORD inner = 1;
  const HWND relayTarget = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != kAsk) {
      return std::nullopt;
    }
    // Both windows belong to this thread, so the nested send runs at once and `window_` records 0.
    // When it returns, the outer message is current again and `inner` must read 4242.
    SendMessageW(window_, kAsk, 0, 0);
    inner = win32::CurrentMessageSenderProcess();
    return 1;
  });
  OnOtherThread([&] {
    win32::ScopedMessageSenderProcess relay(kOtherProcess);
    SendMessageW(relayTarget, kAsk, 0, 0);
  });
  EXPECT_EQ(seen_, std::vector<DWORD>{0});
  EXPECT_EQ(inner, kOtherProcess);
  DestroyWindow(relayTarget);
}

}  // namespace
