/*
 * Drives the message suppression through its two filters, one for handled and one for pumped
 * messages, and through its two session-end calls. A fixture supplies real window handles, message
 * records and a manual clock, so the eight-second window is stepped in exact milliseconds. A test
 * first opens the window with a create or destroy message, then advances the clock and probes with
 * WM_PAINT, which is dropped while the window is open. State() returns to 0 once it has closed.
 */
#include "app/object/MessageSuppression.h"

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

class MessageSuppressionTest : public ::testing::Test {
 protected:
  MessageSuppressionTest() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"suppression test window";
    RegisterClassExW(&windowClass);
    topLevel_ =
        CreateWindowExW(0, windowClass.lpszClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    child_ =
        CreateWindowExW(0, windowClass.lpszClassName, u"", WS_CHILD, 0, 0, 5, 5, topLevel_, nullptr, nullptr, nullptr);
  }
  // Destroying the parent also destroys child_, so only the top-level handle is released here.
  ~MessageSuppressionTest() override { DestroyWindow(topLevel_); }

  MSG Message(UINT message, HWND window = nullptr) const {
    MSG record{};
    record.hwnd = window != nullptr ? window : topLevel_;
    record.message = message;
    // Nonzero, so that a cleared wParam after suppression proves the filter wrote to the record.
    record.wParam = 7;
    return record;
  }
  bool Pumped(UINT message) {
    MSG record = Message(message);
    return suppression_.FilterPumped(&record, false);
  }
  // A top-level window destroyed while another thread's SendMessage is handled.
  void StartByDestroyInsideSend() {
    MSG destroy = Message(WM_DESTROY);
    // A failed ASSERT returns only from this helper; the calling test carries on.
    ASSERT_TRUE(suppression_.FilterHandled(&destroy, true));
    EXPECT_EQ(destroy.message, 0u);
    EXPECT_EQ(destroy.wParam, 0u);
  }

  // Declared before scopedClock_, which refers to it, so it is built first and destroyed last.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  MessageSuppression suppression_;
  HWND topLevel_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(MessageSuppressionTest, OnlyATopLevelWindowCreatedOrDestroyedInsideASendStartsTheWindow) {
  MSG childDestroy = Message(WM_DESTROY, child_);
  EXPECT_FALSE(suppression_.FilterHandled(&childDestroy, true));
  MSG notSent = Message(WM_DESTROY);
  EXPECT_FALSE(suppression_.FilterHandled(&notSent, false));
  MSG paint = Message(WM_PAINT);
  EXPECT_FALSE(suppression_.FilterHandled(&paint, true));
  // Filtering this message does not record the question: the state is still 0 below. Only
  // OnQueryEndSession does that.
  MSG queryEnd = Message(WM_QUERYENDSESSION);
  EXPECT_FALSE(suppression_.FilterHandled(&queryEnd, true));
  EXPECT_EQ(suppression_.State(), 0);
  MSG create = Message(WM_CREATE);
  EXPECT_TRUE(suppression_.FilterHandled(&create, true));
  EXPECT_EQ(suppression_.State(), MessageSuppression::kSuppressing);
}

TEST_F(MessageSuppressionTest, ForEightSecondsOnlyTheProgramsOwnMessagesPass) {
  StartByDestroyInsideSend();
  clock_.Advance(7999);
  struct Row {
    UINT message;
    bool dropped;
  };
  // Everything from WM_USER (0x400) up passes; below it, only the timer, idle and quit messages in
  // these rows do.
  const Row rows[] = {
      {WM_PAINT, true},        {WM_LBUTTONDOWN, true}, {WM_CLOSE, true}, {WM_SYSCOMMAND, true},
      {WM_TIMER, false},       {WM_KICKIDLE, false},   {WM_QUIT, false}, {WM_USER, false},
      {WM_USER + 0x10, false}, {WM_APP, false},        {0x8409, false},  {0xC123, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Pumped(row.message), row.dropped) << std::hex << row.message;
  }
  MSG handled = Message(WM_PAINT);
  EXPECT_TRUE(suppression_.FilterHandled(&handled, false));
  MSG own = Message(WM_APP);
  EXPECT_FALSE(suppression_.FilterHandled(&own, false));
  // Reaches 8000 ms exactly, which already counts as expired.
  clock_.Advance(1);
  EXPECT_FALSE(Pumped(WM_PAINT));
  EXPECT_EQ(suppression_.State(), 0);
}

TEST_F(MessageSuppressionTest, APumpedTopLevelDestroyStartsTheWindowUnlessShuttingDown) {
  MSG destroy = Message(WM_DESTROY);
  EXPECT_FALSE(suppression_.FilterPumped(&destroy, true));
  EXPECT_FALSE(suppression_.FilterPumped(nullptr, false));
  // Reuses the record from the shutdown call, which must therefore have left it intact.
  EXPECT_TRUE(suppression_.FilterPumped(&destroy, false));
  EXPECT_TRUE(Pumped(WM_PAINT));
  MSG paint = Message(WM_PAINT);
  EXPECT_FALSE(suppression_.FilterPumped(&paint, true));
}

TEST_F(MessageSuppressionTest, TheWindowEndsAfterEightSecondsAcrossATickWrap) {
  // From a clock at 0, the window opens at tick 4294964295; 5000 ms later the 32-bit tick reads
  // 1999, yet the elapsed time must still count as 5000.
  clock_.Advance(0xFFFFFFFFULL - 3000);
  StartByDestroyInsideSend();
  clock_.Advance(5000);
  EXPECT_LT(GetTickCount(), 3000u);
  EXPECT_TRUE(Pumped(WM_PAINT));
  clock_.Advance(3000);
  EXPECT_FALSE(Pumped(WM_PAINT));
}

TEST_F(MessageSuppressionTest, TheSessionEndCountsOnlyAfterItsQuestion) {
  EXPECT_FALSE(suppression_.OnEndSession());
  suppression_.OnQueryEndSession();
  EXPECT_TRUE(suppression_.OnEndSession());
  EXPECT_EQ(suppression_.State(), MessageSuppression::kQueryEndSessionSeen | MessageSuppression::kEndSessionHandled);
}

TEST_F(MessageSuppressionTest, ASuppressionWindowBetweenQuestionAndEndWipesTheQuestionOut) {
  suppression_.OnQueryEndSession();
  StartByDestroyInsideSend();
  EXPECT_FALSE(suppression_.OnEndSession());
  // A question asked while the window is open does not outlast it either.
  suppression_.OnQueryEndSession();
  clock_.Advance(8000);
  EXPECT_FALSE(Pumped(WM_PAINT));
  EXPECT_FALSE(suppression_.OnEndSession());
}

}  // namespace
