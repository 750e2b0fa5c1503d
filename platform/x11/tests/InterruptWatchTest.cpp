// Ctrl-C and SIGTERM on a desktop run end the session for the UI thread's windows instead of killing the
// program, and the handlers that were there before come back when the watch ends; a display that went away
// ends the session too and quits a program that asked to stay. Needs no X server.

#include "InterruptWatch.h"

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace x11 {
namespace {

constexpr const char16_t* kClassName = u"ZmX11InterruptWatchTestWindow";
// Only a bound on a wait for a message that never came: the test asserts on what arrived, never on time.
constexpr UINT kGiveUpAfterMs = 10000;

struct Seen {
  UINT message;
  WPARAM wParam;
};
std::vector<Seen>* g_seen = nullptr;
BOOL g_mayEnd = TRUE;

LRESULT SessionProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION) {
    g_seen->push_back({message, wParam});
    // A sent message returns nothing from the wait: the pump is woken to look.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    return message == WM_QUERYENDSESSION ? g_mayEnd : 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void (*HandlerOf(int signal))(int) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

struct SessionCase {
  const char* name;
  int signal;
  BOOL mayEnd;
};

class InterruptWatchTest : public testing::TestWithParam<SessionCase> {
 protected:
  void SetUp() override {
    g_seen = &seen_;
    g_mayEnd = GetParam().mayEnd;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &SessionProcedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    win32::testing::DiscardPending();
    g_seen = nullptr;
  }

  // Serves the thread's messages, the sent ones among them, until the session's end was told.
  bool EndToldWithin() {
    const UINT_PTR guard = SetTimer(nullptr, 0, kGiveUpAfterMs, nullptr);
    MSG message{};
    auto told = [&] { return !seen_.empty() && seen_.back().message == WM_ENDSESSION; };
    while (!told()) {
      if (!GetMessageW(&message, nullptr, 0, 0)) {
        quitCame_ = true;
        break;
      }
      if (message.message == WM_TIMER && message.wParam == guard) {
        break;
      }
      DispatchMessageW(&message);
    }
    KillTimer(nullptr, guard);
    return told();
  }

  HWND window_ = nullptr;
  std::vector<Seen> seen_;
  bool quitCame_ = false;
};

TEST_P(InterruptWatchTest, TheSignalAsksTheWindowsAndTellsThemWhetherTheSessionEnds) {
  InterruptWatch watch(GetCurrentThreadId());
  ASSERT_EQ(raise(GetParam().signal), 0);
  ASSERT_TRUE(EndToldWithin());
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(seen_[0].message, static_cast<UINT>(WM_QUERYENDSESSION));
  EXPECT_EQ(seen_[1].wParam, static_cast<WPARAM>(GetParam().mayEnd)) << "ends only when every window agreed";
}

TEST_P(InterruptWatchTest, TheHandlerFromBeforeComesBackWhenTheWatchEnds) {
  const auto before = HandlerOf(GetParam().signal);
  {
    InterruptWatch watch(GetCurrentThreadId());
    EXPECT_NE(HandlerOf(GetParam().signal), before);
  }
  EXPECT_EQ(HandlerOf(GetParam().signal), before);
}

// A quit the watch's thread posted after the wait for the session's end, seen once its thread was joined.
bool QuitPosted() {
  MSG message{};
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class DisplayLostTest : public InterruptWatchTest {};

TEST_P(DisplayLostTest, TheLostDisplayEndsTheSessionAndQuitsOnlyWhenAWindowAskedToStay) {
  {
    InterruptWatch watch(GetCurrentThreadId());
    watch.DisplayLost();
    ASSERT_TRUE(EndToldWithin());
    ASSERT_EQ(seen_.size(), 2U);
    EXPECT_EQ(seen_[0].message, static_cast<UINT>(WM_QUERYENDSESSION));
    EXPECT_EQ(seen_[1].wParam, static_cast<WPARAM>(GetParam().mayEnd));
  }
  EXPECT_EQ(quitCame_ || QuitPosted(), GetParam().mayEnd == FALSE)
      << "an ended session leaves through the program's own exit; a window that stays cannot be shown any more";
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayLostTest,
                         testing::Values(SessionCase{"session_ends", 0, TRUE}, SessionCase{"window_stays", 0, FALSE}),
                         [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Cases, InterruptWatchTest,
                         testing::Values(SessionCase{"ctrl_c", SIGINT, TRUE}, SessionCase{"terminate", SIGTERM, TRUE},
                                         SessionCase{"window_stays", SIGINT, FALSE}),
                         [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11
