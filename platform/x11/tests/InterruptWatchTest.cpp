// Ctrl-C and SIGTERM on a desktop run end the session for the UI thread's windows instead of killing the
// program, and the handlers that were there before come back when the watch ends. Needs no X server.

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
    while (!told() && GetMessageW(&message, nullptr, 0, 0)) {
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

INSTANTIATE_TEST_SUITE_P(Cases, InterruptWatchTest,
                         testing::Values(SessionCase{"ctrl_c", SIGINT, TRUE}, SessionCase{"terminate", SIGTERM, TRUE},
                                         SessionCase{"window_stays", SIGINT, FALSE}),
                         [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11
