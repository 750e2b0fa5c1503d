// The page's calls about windows: commands for the tray, the message box, the page's size, reloading and the
// screen's scaling.

#include "browser/bridge/WindowFunctions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"
#include "gdi/ScreenLogicalPixels.h"
#include "win32/Display.h"

namespace bridgetest {
namespace {

using WindowFunctionsTest = BridgeTest;

// Checks the page's calls that concern windows. Commands are only queued: host_.trayCommands gets
// the text with the page's parent window, and running them is left to others. InitWindow reports
// the content's size to the parent by a message that the fixture collects in readyMessages. The
// remaining tests cover the message box, reloading and the scaling factor, the last with the
// screen's values replaced for the length of a test.
TEST_F(WindowFunctionsTest, ACommandGoesToTheTraysQueueWithTheParentWindowAndNothingRunsInTheCall) {
  Send(u"zmCommand", Texts({u"app:statistics"}));
  EXPECT_EQ(host_.trayCommands, (std::vector<TrayCommand>{{u"app:statistics", Page()}}));
  EXPECT_EQ(Call(u"ZmCommand", {u"app:statistics"})->GetSize(), 0u) << "no result";
}

TEST_F(WindowFunctionsTest, AWindowWithoutParentQueuesItsCommandsForTheMainWindow) {
  // The second argument opens the window without a parent; the queued command then carries a null
  // window.
  OpenWindow(kPageUrl, false);
  Send(u"ZmCommand", Texts({u"frame:load_page:page_status"}));
  EXPECT_EQ(host_.trayCommands, (std::vector<TrayCommand>{{u"frame:load_page:page_status", nullptr}}));
}

TEST_F(WindowFunctionsTest, CommandsAPageMayNotGiveAndCallsWithoutACommandQueueNothing) {
  for (const char16_t* refused : {u"shell_exec:x", u"{load_page:x}", u"vps:x", u"child_window:x"}) {
    Send(u"ZmCommand", Texts({refused}));
  }
  // An empty argument list and a missing one are both taken as a call without a command.
  Send(u"ZmCommand", Texts({}));
  Send(u"ZmCommand", nullptr);
  EXPECT_TRUE(host_.trayCommands.empty());
}

TEST_F(WindowFunctionsTest, TheMessageBoxShowsANonEmptyTextAndAnswersWhatTheUserChose) {
  host_.messageBoxAnswer = 1;
  const CefRefPtr<CefListValue> answer = Call(u"ZmMessageBox", {u"Saved."});
  ASSERT_EQ(answer->GetSize(), 1u);
  EXPECT_EQ(answer->GetInt(0), 1);
  // No result differs from an answer of 0, so a page can tell that no box was shown.
  EXPECT_EQ(Call(u"ZmMessageBox", {u""})->GetSize(), 0u) << "an empty text shows nothing and answers nothing";
  EXPECT_EQ(Call(u"ZmMessageBox", {})->GetSize(), 0u);
  EXPECT_EQ(host_.messageBoxes, std::vector<std::u16string>{u"Saved."});
}

TEST_F(WindowFunctionsTest, InitWindowSendsTheParentACopyOfTheParametersWithTheContentsSize) {
  ZmChromiumWnd& window = OpenWindow();
  CefRefPtr<CefListValue> size = CefListValue::Create();
  size->SetInt(0, 640);
  size->SetInt(1, 480);
  Send(u"InitWindow", size);
  // The message is already here when Send returns, with no message loop run in between, which a
  // posted message would need.
  ASSERT_EQ(readyMessages.size(), 1u) << "sent, not posted";
  EXPECT_EQ(readyMessages[0].first.id, u"web");
  EXPECT_EQ(readyMessages[0].first.url, kPageUrl);
  EXPECT_EQ(readyMessages[0].first.contentWidth, 640);
  EXPECT_EQ(readyMessages[0].first.contentHeight, 480);
  EXPECT_EQ(readyMessages[0].second, 0) << "the sizes come from the page, not from the window's own load";
  // The sizes go into a copy of the parameters; the window's own keep the width 0 they had.
  EXPECT_EQ(window.GetParams().contentWidth, 0) << "the window's own record is unchanged";
  // Shortens the same list to the width alone. The count stays at 1, so the incomplete call sends
  // no second message.
  size->Remove(1);
  Send(u"InitWindow", size);
  EXPECT_EQ(readyMessages.size(), 1u) << "one size is not enough";
}

TEST_F(WindowFunctionsTest, InitWindowInAWindowWithoutParentSendsNothing) {
  OpenWindow(kPageUrl, false);
  Call(u"InitWindow", {u"640", u"480"});
  CefRefPtr<CefListValue> size = CefListValue::Create();
  size->SetInt(0, 640);
  size->SetInt(1, 480);
  Send(u"InitWindow", size);
  EXPECT_TRUE(readyMessages.empty());
}

TEST_F(WindowFunctionsTest, ReloadIpmLoadsTheStoredAddressAgain) {
  ZmChromiumWnd& window = OpenWindow(u"https://ipm.example/api/?data=abc");
  Send(u"ReloadIPM", nullptr);
  // The address comes back whole, with its query, although the call passed none.
  EXPECT_EQ(window.GetUrl(), u"https://ipm.example/api/?data=abc");
}

struct DpiCase {
  UINT horizontal;
  UINT vertical;
  double factor;
};

class DpiScalingTest : public BridgeTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(DpiScalingTest, TheFactorIsTheMeanDpiAsWholePercentOf96) {
  // The horizontal value comes from the replaced display and the vertical one from a separate
  // override. Both objects must live until the call has returned, since they undo the replacement
  // when they go out of scope.
  win32::Display display;
  display.dpi = GetParam().horizontal;
  const win32::ScopedDisplay scoped(display);
  const gdi::ScopedScreenVerticalDpi vertical(GetParam().vertical);
  const CefRefPtr<CefListValue> results = Call(u"getDPIScalingFactor", nullptr);
  ASSERT_EQ(results->GetType(0), VTYPE_DOUBLE);
  EXPECT_DOUBLE_EQ(results->GetDouble(0), GetParam().factor);
}

// The mean is turned into whole percent before it becomes a factor. For 96 and 120 the mean is
// 108, which is 112.5 percent of 96; the fraction is dropped and the factor is 1.12, not 1.125.
INSTANTIATE_TEST_SUITE_P(Cases, DpiScalingTest,
                         ::testing::Values(DpiCase{96, 96, 1.0}, DpiCase{120, 120, 1.25}, DpiCase{144, 144, 1.5},
                                           DpiCase{96, 120, 1.12}));

}  // namespace
}  // namespace bridgetest
