// A window system joins through the idle hook, run once each time a thread runs out of messages before it
// waits, and through the keyboard layout that says what a key press types.

#include "win32/WindowSystemHooks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Checks when the idle hook runs and what a keyboard layout makes of a key press. The idle tests
// install CountingHook, which counts its runs in g_idleRuns and, when g_postFromHook is set, posts
// this message to its own thread; a GetMessageW that would otherwise wait then returns it. Time
// comes from a manual clock, so timers fall due only when a test advances it. The layout test
// swaps in FixedLayout and collects the WM_CHAR messages that TranslateMessage leaves in the
// queue.
constexpr UINT kFromHook = WM_APP + 7;

int g_idleRuns = 0;
bool g_postFromHook = false;

void CountingHook() {
  ++g_idleRuns;
  if (g_postFromHook) {
    // Cleared before posting, so one request gives one message however often the hook runs.
    g_postFromHook = false;
    PostThreadMessageW(GetCurrentThreadId(), kFromHook, 0, 0);
  }
}

class IdleHookTest : public testing::Test {
 protected:
  void SetUp() override {
    g_idleRuns = 0;
    g_postFromHook = false;
    win32::SetIdleHook(&CountingHook);
  }
  void TearDown() override { win32::SetIdleHook(nullptr); }

  crt::ManualClock clock_;
  // Declared after clock_, which it refers to, so it is destroyed first.
  crt::ScopedClock installed_{clock_};
};

TEST_F(IdleHookTest, RunsBeforeTheThreadWaitsAndWhatItPostsIsTakenWithoutWaiting) {
  // Nothing is queued here, so without the hook's post GetMessageW would have nothing to return.
  g_postFromHook = true;
  MSG message;
  ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, kFromHook);
  EXPECT_EQ(g_idleRuns, 1);
}

TEST_F(IdleHookTest, RunsNotWhileMessagesAreWaitingNorForPeeking) {
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  MSG message;
  ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(g_idleRuns, 0);
}

TEST_F(IdleHookTest, RunsOnceForEachTimeTheThreadRunsOut) {
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
  win32test::TestThread ticker([this] {
    // The timer was set for 100 ms, so this makes it exactly due; the join below ensures that
    // happens before GetMessageW looks.
    clock_.Advance(100);
    return DWORD{0};
  });
  ticker.Join();
  MSG message;
  ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_idleRuns, 0) << "the timer was due before the thread ran out";
  g_postFromHook = true;
  ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_EQ(g_idleRuns, 1);
}

// An observer's look once the work queued before it is done: after every posted message and due timer, never
// while a peek only looks, and only the latest one asked for.
TEST_F(IdleHookTest, APostWhenIdleComesOnceTheThreadRunsOutAndOnlyTheLatestComes) {
  std::vector<UINT> taken;
  const HWND window =
      win32test::CreateTestWindow([&taken](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message >= WM_APP) {
          taken.push_back(message);
        }
        return std::nullopt;
      });
  win32::PostWhenIdle(window, WM_APP + 1);
  win32::PostWhenIdle(window, WM_APP + 2);
  PostMessageW(window, WM_APP, 0, 0);
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
  clock_.Advance(10);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, window, WM_APP + 1, WM_APP + 2, PM_REMOVE)) << "a peek does not run out";
  // One take each for the posted message, the due timer and the idle post; the first two find work
  // ready, so the hook runs only on the third.
  for (int taking = 0; taking < 3; ++taking) {
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    DispatchMessageW(&message);
    if (message.message == WM_TIMER) {
      KillTimer(nullptr, timer);
      taken.push_back(WM_TIMER);
    }
  }
  EXPECT_EQ(taken, (std::vector<UINT>{WM_APP, WM_TIMER, WM_APP + 2}));
  EXPECT_EQ(g_idleRuns, 1) << "the hook still runs after the post";

  win32::PostWhenIdle(window, WM_APP + 3);
  // A null window withdraws the pending post, which leaves the hook's message as the only one to
  // come.
  win32::PostWhenIdle(nullptr, 0);
  g_postFromHook = true;
  ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, kFromHook) << "a withdrawn post does not come";
  DestroyWindow(window);
}

class FixedLayout : public win32::KeyboardLayout {
 public:
  // Three answers are told apart: text is typed as given, empty text means the key types nothing,
  // and nullopt leaves the key to the US layout.
  std::optional<std::u16string> TextOfKeyDown(WPARAM virtualKey, LPARAM) override {
    if (virtualKey == 'Q') {
      // U+00E9 is one UTF-16 unit, but U+1F600 needs a surrogate pair, 0xD83D and 0xDE00, so this
      // key gives three WM_CHAR messages.
      return u"\u00e9\U0001F600";
    }
    if (virtualKey == VK_SHIFT) {
      return u"";
    }
    return std::nullopt;
  }
};

std::vector<WPARAM> CharactersTranslatedFrom(WPARAM virtualKey) {
  // With no window in the message, the characters go to the thread's own queue, where the filtered
  // peek below drains them.
  const MSG keyDown{nullptr, WM_KEYDOWN, virtualKey, 1, 0, POINT{}};
  TranslateMessage(&keyDown);
  std::vector<WPARAM> characters;
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    characters.push_back(message.wParam);
  }
  return characters;
}

TEST(KeyboardLayoutTest, TranslateMessageTypesTheLayoutsTextAndFallsBackToTheUsLayout) {
  FixedLayout layout;
  win32::SetKeyboardLayout(&layout);
  EXPECT_EQ(CharactersTranslatedFrom('Q'), (std::vector<WPARAM>{0xE9, 0xD83D, 0xDE00}))
      << "every UTF-16 unit of the text, in order";
  EXPECT_EQ(CharactersTranslatedFrom(VK_SHIFT), std::vector<WPARAM>{}) << "a key that types nothing";
  EXPECT_EQ(CharactersTranslatedFrom('B'), std::vector<WPARAM>{'b'}) << "left to the US layout";
  // The layout is a local object, so it has to be taken out before the test returns.
  win32::SetKeyboardLayout(nullptr);
  EXPECT_EQ(CharactersTranslatedFrom('Q'), std::vector<WPARAM>{'q'});
}

}  // namespace
