// The secure desktop's shell answers app-bar requests as the Windows shell does, telling the pipe's server of each,
// and logs notification-icon requests it has nowhere to show.

#include "sandbox/securedesktop/ShellAppBars.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Format.h"
#include "sandbox/securedesktop/CAppBar.h"
#include "sandbox/securedesktop/TrayNotification.h"
#include "win32/DebugOutput.h"
#include "win32/Display.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

using sandbox::AppBarData;
using sandbox::CAppBar;
using sandbox::ShellAppBars;

// The rectangle defaults to zeros, which lets a test see whether an answer wrote one back.
AppBarData Request(uint32_t window, uint32_t edge = sandbox::kEdgeLeft, RECT rect = {}) {
  AppBarData request;
  request.size = sandbox::kAppBarDataSize;
  request.window = window;
  request.edge = edge;
  request.left = rect.left;
  request.top = rect.top;
  request.right = rect.right;
  request.bottom = rect.bottom;
  return request;
}

class ShellAppBarsTest : public ::testing::Test {
 protected:
  // Runs while the bars object still exists, so its owner window is already gone when that object
  // is destroyed.
  ~ShellAppBarsTest() override { DestroyWindow(owner_); }

  win32::ScopedDisplay display_{win32::Display{.screenWidth = 1600, .screenHeight = 900}};
  // Ends at 880 on a screen 900 high, so the bottom is the one edge it does not touch.
  HWND owner_ = CreateWindowExW(WS_EX_TOOLWINDOW, u"Static", nullptr, WS_POPUP, 0, 0, 1600, 880, nullptr, nullptr,
                                nullptr, nullptr);
  // Declared ahead of the bars object, whose callback appends to it.
  std::vector<notify::PipeMessage> told_;
  ShellAppBars bars_{owner_, [this](const notify::PipeMessage& message) { told_.push_back(message); }};
};

// One program's bar A and another's bar B on the left edge, step by step.
TEST_F(ShellAppBarsTest, BarsAndTheirAutoHideEdges) {
  constexpr uint32_t A = 0x10A;
  constexpr uint32_t B = 0x10B;
  struct Step {
    const char* what;
    UINT message;
    uint32_t window;
    uint32_t edge;
    LRESULT answer;
  };
  // The order matters, as each answer rests on the records that earlier steps left. One window can
  // hold two: a plain one from ABM_NEW and an auto-hide one from ABM_SETAUTOHIDEBAR. A's first
  // ABM_REMOVE takes the plain record and leaves the edge claimed, the second frees the edge for
  // B, and the third finds nothing and answers 0.
  const Step steps[] = {
      {"a new bar", sandbox::ABM_NEW, A, 0, 1},
      {"the same bar again", sandbox::ABM_NEW, A, 0, 0},
      {"the state", sandbox::ABM_GETSTATE, A, 0, sandbox::kAppBarAlwaysOnTop},
      {"no auto-hide bar yet", sandbox::ABM_GETAUTOHIDEBAR, A, 0, 0},
      {"auto-hide for an unknown bar", sandbox::ABM_SETAUTOHIDEBAR, B, 0, 0},
      {"B is new", sandbox::ABM_NEW, B, 0, 1},
      {"A claims the left edge", sandbox::ABM_SETAUTOHIDEBAR, A, 0, 1},
      {"A holds it", sandbox::ABM_GETAUTOHIDEBAR, B, 0, A},
      {"B cannot claim it", sandbox::ABM_SETAUTOHIDEBAR, B, 0, 0},
      {"A's plain record goes first", sandbox::ABM_REMOVE, A, 0, 1},
      {"the edge is still A's", sandbox::ABM_SETAUTOHIDEBAR, B, 0, 0},
      {"A's auto-hide record goes", sandbox::ABM_REMOVE, A, 0, 1},
      {"the edge is free", sandbox::ABM_GETAUTOHIDEBAR, B, 0, 0},
      {"B claims it now", sandbox::ABM_SETAUTOHIDEBAR, B, 0, 1},
      {"A is gone", sandbox::ABM_REMOVE, A, 0, 0},
      {"no fifth edge", sandbox::ABM_SETAUTOHIDEBAR, B, 4, 0},
      {"activate", sandbox::ABM_ACTIVATE, B, 0, 1},
      {"position changed", sandbox::ABM_WINDOWPOSCHANGED, B, 0, 1},
      {"set state", sandbox::ABM_SETSTATE, B, 0, 1},
      {"a message above 10", 11, B, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // A fresh record for each step, passed as a variable because some messages write a rectangle
    // back into it.
    AppBarData request = Request(step.window, step.edge);
    EXPECT_EQ(bars_.OnAppBarMessage(step.message, request), step.answer);
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(told_.empty());
    EXPECT_EQ(told_.back().code, notify::kPipeNotifyIcon);
    EXPECT_EQ(told_.back().iconAction, step.message);
    // The comparison comes after the call and still holds, since no message in the table writes a
    // rectangle back.
    EXPECT_EQ(std::memcmp(told_.back().iconData.data(), &request, sizeof request), 0);
  }
  // Refused requests and the unknown message 11 count too: 20 steps, 20 messages.
  EXPECT_EQ(told_.size(), std::size(steps)) << "every request is told first";
}

TEST_F(ShellAppBarsTest, RectanglesGoBackOnlyForTheStoredBarAndEdge) {
  constexpr uint32_t A = 0x20A;
  AppBarData request = Request(A);
  ASSERT_EQ(bars_.OnAppBarMessage(sandbox::ABM_NEW, request), 1);
  EXPECT_EQ(request.right, 0) << "a new bar answers no rectangle";
  // Stores the right edge together with a rectangle; the queries below are measured against this
  // pair.
  AppBarData place = Request(A, sandbox::kEdgeRight, RECT{1500, 0, 1600, 900});
  EXPECT_EQ(bars_.OnAppBarMessage(sandbox::ABM_SETPOS, place), 1);

  AppBarData otherEdge = Request(A, sandbox::kEdgeTop);
  // The answer is 1 although no rectangle is given, so the return value alone does not tell
  // whether one was filled in.
  EXPECT_EQ(bars_.OnAppBarMessage(sandbox::ABM_QUERYPOS, otherEdge), 1);
  EXPECT_EQ(otherEdge.left, 0) << "asked for another edge than the stored one";
  AppBarData sameEdge = Request(A, sandbox::kEdgeRight);
  EXPECT_EQ(bars_.OnAppBarMessage(sandbox::ABM_QUERYPOS, sameEdge), 1);
  EXPECT_EQ(sameEdge.left, 1500);
  EXPECT_EQ(sameEdge.bottom, 900);
  AppBarData position = Request(A, sandbox::kEdgeTop);
  EXPECT_EQ(bars_.OnAppBarMessage(sandbox::ABM_GETTASKBARPOS, position), 1);
  EXPECT_EQ(position.left, 1500) << "whatever the edge asked";

  AppBarData unknown = Request(0x999, sandbox::kEdgeRight);
  // One record serves all four messages, so the zero checked after the loop shows that none of
  // them wrote to it.
  for (UINT message : {sandbox::ABM_QUERYPOS, sandbox::ABM_SETPOS, sandbox::ABM_GETTASKBARPOS, sandbox::ABM_REMOVE}) {
    EXPECT_EQ(bars_.OnAppBarMessage(message, unknown), 0);
  }
  EXPECT_EQ(unknown.left, 0);
  AppBarData otherSize = Request(A);
  // Same window, other size word: a bar is found only when both match.
  otherSize.size = 48;
  EXPECT_EQ(bars_.FindAppBar(otherSize), nullptr) << "size and window words both count";
}

TEST_F(ShellAppBarsTest, ANewBarTakesTheOwnersPlaceAndNearestEdge) {
  // The request asks for the right edge with an empty rectangle, and neither survives: the place
  // comes from the owner window and the edge is worked out from that place.
  CAppBar bar(owner_, Request(0x30A, sandbox::kEdgeRight), false);
  EXPECT_EQ(bar.Record().right, 1600);
  EXPECT_EQ(bar.Record().bottom, 880);
  // Left and right tie at 0 and so drop out. The top is 0 away and the bottom 900 - 880 = 20, so
  // the top wins.
  EXPECT_EQ(bar.Record().edge, sandbox::kEdgeTop) << "left, top and right tie at 0, bottom is 20 away";
  EXPECT_EQ(bar.Record().window, 0x30Au);
  EXPECT_EQ(bar.Owner(), owner_);
}

// Distances count without their sign, so a left side at -20 is 20 away. Left or right has to be
// nearer than the other edges to win, and a tie sends the choice to top or bottom.
TEST(CAppBarEdge, TheEdgeNearestTheMonitorWins) {
  const RECT monitor{0, 0, 1600, 900};
  struct Case {
    const char* what;
    RECT rect;
    uint32_t edge;
  };
  // In the plain left and right tie both are 10 away while top and bottom are 50 away, and the
  // bottom still wins. Between top and bottom, the bottom takes a tie.
  const Case cases[] = {
      {"left nearest", {5, 100, 1000, 800}, sandbox::kEdgeLeft},
      {"left nearest, outside", {-20, 100, 1000, 800}, sandbox::kEdgeLeft},
      {"right nearest", {500, 100, 1595, 800}, sandbox::kEdgeRight},
      {"top nearer than bottom", {100, 10, 1500, 700}, sandbox::kEdgeTop},
      {"bottom nearer than top", {100, 300, 1500, 890}, sandbox::kEdgeBottom},
      {"left and right tie", {10, 50, 1590, 850}, sandbox::kEdgeBottom},
      {"left and right tie, top nearest", {10, 5, 1590, 850}, sandbox::kEdgeTop},
      {"left ties top", {10, 10, 1000, 700}, sandbox::kEdgeTop},
      {"all tie", {0, 0, 1600, 900}, sandbox::kEdgeBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CAppBar::NearestEdge(c.rect, monitor), c.edge);
  }
}

// A notification-icon request as it arrives: signature, message number, record.
std::vector<BYTE> TrayRequest(uint32_t message, const sandbox::TrayIconData& record) {
  // Copies the whole record whatever its size word says, so a test can let the size word and the
  // real length disagree.
  std::vector<BYTE> bytes(sandbox::kTrayRequestHeadSize + sizeof record);
  const uint32_t signature = 0x34753423;
  std::memcpy(bytes.data(), &signature, 4);
  std::memcpy(bytes.data() + 4, &message, 4);
  std::memcpy(bytes.data() + sandbox::kTrayRequestHeadSize, &record, sizeof record);
  return bytes;
}

// The fields get different values, so a mix-up between them shows in the logged line.
sandbox::TrayIconData Icon(uint32_t window, const std::u16string& tip) {
  sandbox::TrayIconData record;
  record.size = sizeof record;
  record.window = window;
  record.id = 7;
  record.flags = 0x7;
  record.callbackMessage = 0x401;
  record.icon = 0x1234;
  record.state = 1;
  record.stateMask = 3;
  // Copies the text without a terminator and stops at the end of the field. A text of 200
  // characters therefore fills the field with no terminator in it.
  std::memcpy(record.tip.data(), tip.data(), std::min(tip.size(), record.tip.size()) * sizeof(char16_t));
  return record;
}

class TrayNotificationTest : public ::testing::Test {
 protected:
  // The recorders are shared by the process, so they are cleared on both sides of a test.
  TrayNotificationTest() { win32::ClearRecorders(); }
  ~TrayNotificationTest() override {
    DestroyWindow(window_);
    win32::ClearRecorders();
  }

  // Returns the one line the request logged. For any other number of lines it returns a text such
  // as "<2 lines>", so that the failed comparison shows the count. The request must be answered
  // with 1 even when it is damaged.
  std::u16string Logged(std::span<const BYTE> request) {
    win32::ClearRecorders();
    EXPECT_EQ(sandbox::OnTrayNotifyMessage(request), 1);
    const std::vector<std::u16string> lines = win32::RecordedDebugOutput();
    return lines.size() == 1 ? lines[0] : u"<" + crt::FormatW(u"%d", static_cast<int>(lines.size())) + u" lines>";
  }

  HWND window_ = CreateWindowExW(0, u"Static", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The request record carries its window as 32 bits, so the handle is narrowed once here. It has
  // to follow the window it is taken from.
  uint32_t handle_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window_));
};

TEST_F(TrayNotificationTest, EachRequestIsOneLineOfItsOwnFormat) {
  const std::u16string hex = crt::FormatW(u"%X", handle_);
  // The 1 after the handle goes with a real window, whose class is then named. The made-up handle
  // 5 below gives 0 and an empty class.
  EXPECT_EQ(Logged(TrayRequest(0, Icon(handle_, u"Hello"))),
            u"Tray: add(0), hwnd:" + hex +
                u"(1), class:\"Static\", id:7, flag:07, state:1(3), msg:401, icon:1234, tip:\"Hello\"");
  struct Case {
    uint32_t message;
    const char16_t* name;
  };
  // Number 3 has no name of its own and is logged as unknown with its value, yet still answered.
  for (const Case& c : {Case{1, u"mod(1)"}, Case{2, u"del(2)"}, Case{4, u"ver(4)"}, Case{3, u"unk(3)"}}) {
    EXPECT_TRUE(Logged(TrayRequest(c.message, Icon(0x5, u"")))
                    .starts_with(std::u16string(u"Tray: ") + c.name + u", hwnd:5(0), class:\"\""));
  }
}

TEST_F(TrayNotificationTest, TheRecordIsCopiedOnlyAsFarAsItsSizeWordAndTheDataReach) {
  const std::u16string allZero =
      u"Tray: mod(1), hwnd:0(0), class:\"\", id:0, flag:00, state:0(0), msg:0, icon:0, tip:\"\"";
  sandbox::TrayIconData tooLarge = Icon(handle_, u"Hello");
  // One byte more than the record holds, and nothing of it is copied: every field is logged as
  // zero, while the message number from the head is kept.
  tooLarge.size = sizeof tooLarge + 1;
  EXPECT_EQ(Logged(TrayRequest(1, tooLarge)), allZero);

  // The data end inside the tip; what lies behind them in memory is never read.
  std::vector<BYTE> request = TrayRequest(1, Icon(0x5, u"Hi!ZZZZ"));
  // Cuts the data 6 bytes into the tip, after "Hi!". The Z characters still lie behind the cut in
  // the same vector, so reading past the span would show them in the line.
  const size_t tipEnd = sandbox::kTrayRequestHeadSize + offsetof(sandbox::TrayIconData, tip) + 3 * sizeof(char16_t);
  EXPECT_TRUE(Logged(std::span<const BYTE>(request.data(), tipEnd)).ends_with(u"tip:\"Hi!\""));
  sandbox::TrayIconData shortSize = Icon(0x5, u"Hi!ZZZZ");
  // Here the data are complete and the size word is short: it covers 2 characters, so the tip ends
  // at "Hi".
  shortSize.size = static_cast<uint32_t>(offsetof(sandbox::TrayIconData, tip) + 2 * sizeof(char16_t));
  EXPECT_TRUE(Logged(TrayRequest(1, shortSize)).ends_with(u"tip:\"Hi\"")) << "the size word ends the copy";
  // Six bytes are the signature and half of the message number. The half is not used, and the
  // number counts as 0, which is logged as an add.
  EXPECT_TRUE(Logged(std::span<const BYTE>(request.data(), 6)).starts_with(u"Tray: add(0), hwnd:0(0)"))
      << "not even the message number arrived whole";

  const std::u16string full(200, u'x');
  // 127 of the 200 characters remain, the last place of the field being kept for the terminator.
  EXPECT_TRUE(Logged(TrayRequest(1, Icon(0x5, full))).ends_with(u"tip:\"" + std::u16string(127, u'x') + u"\""))
      << "a tip without its terminator is cut to its field";
}

}  // namespace
