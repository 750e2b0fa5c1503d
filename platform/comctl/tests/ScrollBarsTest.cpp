#include "comctl/ScrollBars.h"

#include <climits>

#include <gtest/gtest.h>

#include "ControlTestHost.h"

namespace {

using comctltest::ControlTestHost;
using comctltest::Report;

struct ClampCase {
  int min, max;
  UINT page;
  int pos;
  int wantMin, wantMax;
  UINT wantPage;
  int wantPos, wantLimit;
};

class ScrollClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ScrollClampTest, WindowBarKeepsRangePageAndPositionConsistent) {
  const ClampCase& c = GetParam();
  ControlTestHost host;
  const SCROLLINFO info{
      .fMask = SIF_RANGE | SIF_PAGE | SIF_POS, .nMin = c.min, .nMax = c.max, .nPage = c.page, .nPos = c.pos};
  EXPECT_EQ(SetScrollInfo(host.Parent(), SB_VERT, &info, FALSE), c.wantPos);
  SCROLLINFO stored{.fMask = SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(host.Parent(), SB_VERT, &stored));
  EXPECT_EQ(stored.nMin, c.wantMin);
  EXPECT_EQ(stored.nMax, c.wantMax);
  EXPECT_EQ(stored.nPage, c.wantPage);
  EXPECT_EQ(stored.nPos, c.wantPos);
  EXPECT_EQ(ScrollLimitOf(stored), c.wantLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollClampTest,
    ::testing::Values(ClampCase{0, 100, 10, 95, 0, 100, 10, 91, 91}, ClampCase{0, 100, 0, 150, 0, 100, 0, 100, 100},
                      ClampCase{0, 100, 200, 50, 0, 100, 101, 0, 0}, ClampCase{10, 20, 5, 0, 10, 20, 5, 10, 16},
                      ClampCase{-50, 50, 1, -60, -50, 50, 1, -50, 50}, ClampCase{0, 100, 10, -1, 0, 100, 10, 0, 91},
                      ClampCase{5, -5, 0, 3, 5, 5, 0, 5, 5},
                      ClampCase{0, INT_MAX, 0, INT_MAX, 0, INT_MAX, 0, INT_MAX, INT_MAX}));

TEST(WindowScrollBars, BarsAreSeparateAndPositionCallsAnswerThePreviousPosition) {
  ControlTestHost host;
  ASSERT_TRUE(SetScrollRange(host.Parent(), SB_HORZ, 0, 50, FALSE));
  EXPECT_EQ(SetScrollPos(host.Parent(), SB_HORZ, 20, FALSE), 0);
  EXPECT_EQ(SetScrollPos(host.Parent(), SB_HORZ, 80, FALSE), 20);
  EXPECT_EQ(GetScrollPos(host.Parent(), SB_HORZ), 50);
  EXPECT_EQ(GetScrollPos(host.Parent(), SB_VERT), 0);
  int minimum = -1;
  int maximum = -1;
  ASSERT_TRUE(GetScrollRange(host.Parent(), SB_HORZ, &minimum, &maximum));
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 50);
}

TEST(WindowScrollBars, RefuseABadWindowOrBar) {
  ControlTestHost host;
  SCROLLINFO info{.fMask = SIF_POS};
  EXPECT_FALSE(GetScrollInfo(host.Parent(), SB_BOTH, &info));
  EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x7FFE), SB_VERT, &info));
  EXPECT_FALSE(GetScrollInfo(host.Parent(), SB_VERT, nullptr));
}

// A vertical bar 16 wide and 200 high: arrows of 16, a track of 168, range 0..99 with a page of 10 gives a
// thumb of 16 and a limit of 90.
class ScrollBarControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_ = host_.MakeControl(WC_SCROLLBARW, SBS_VERT, RECT{0, 0, 16, 200});
    const SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE, .nMin = 0, .nMax = 99, .nPage = 10};
    SetScrollInfo(bar_, SB_CTL, &info, FALSE);
  }

  std::vector<UINT> ClickAt(int y) {
    host_.reports.clear();
    comctltest::Press(bar_, 8, y);
    comctltest::Release(bar_, 8, y);
    return host_.Codes();
  }

  ControlTestHost host_;
  HWND bar_ = nullptr;
};

TEST_F(ScrollBarControlTest, ClicksReportTheCodeOfThePartAndEnd) {
  SetScrollPos(bar_, SB_CTL, 45, FALSE);  // thumb from 92 to 108
  struct Click {
    int y;
    UINT code;
  };
  for (const Click& click :
       {Click{5, SB_LINEUP}, Click{50, SB_PAGEUP}, Click{150, SB_PAGEDOWN}, Click{195, SB_LINEDOWN}}) {
    SCOPED_TRACE(click.y);
    EXPECT_EQ(ClickAt(click.y), (std::vector<UINT>{click.code, SB_ENDSCROLL}));
    EXPECT_EQ(host_.reports.front().message, WM_VSCROLL);
    EXPECT_EQ(host_.reports.front().from, bar_);
  }
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 45);
}

TEST_F(ScrollBarControlTest, DraggingTheThumbTracksThenSetsThePosition) {
  comctltest::Press(bar_, 8, 20);  // 4 into the thumb
  comctltest::Move(bar_, 8, 96);   // thumb at 92: 76 of 152 free pixels
  comctltest::Release(bar_, 8, 96);
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_EQ(host_.reports[0].position, 45);
  EXPECT_EQ(host_.reports[1].position, 45);
  SCROLLINFO info{.fMask = SIF_POS | SIF_TRACKPOS};
  ASSERT_TRUE(GetScrollInfo(bar_, SB_CTL, &info));
  EXPECT_EQ(info.nTrackPos, 45);
  EXPECT_EQ(info.nPos, 0);
}

TEST_F(ScrollBarControlTest, DraggingBeyondTheTrackStopsAtTheEnds) {
  comctltest::Press(bar_, 8, 20);
  comctltest::Move(bar_, 8, 500);
  comctltest::Move(bar_, 8, -300);
  comctltest::Release(bar_, 8, -300);
  ASSERT_EQ(host_.reports.size(), 4U);
  EXPECT_EQ(host_.reports[0].position, 90);
  EXPECT_EQ(host_.reports[1].position, 0);
}

TEST_F(ScrollBarControlTest, KeysReportTheirCodes) {
  struct Key {
    WPARAM key;
    UINT code;
  };
  for (const Key& key : {Key{VK_UP, SB_LINEUP}, Key{VK_DOWN, SB_LINEDOWN}, Key{VK_PRIOR, SB_PAGEUP},
                         Key{VK_NEXT, SB_PAGEDOWN}, Key{VK_HOME, SB_TOP}, Key{VK_END, SB_BOTTOM}}) {
    host_.reports.clear();
    SendMessageW(bar_, WM_KEYDOWN, key.key, 0);
    EXPECT_EQ(host_.Codes(), (std::vector<UINT>{key.code, SB_ENDSCROLL}));
  }
}

TEST_F(ScrollBarControlTest, HorizontalBarsReportHorizontally) {
  HWND bar = host_.MakeControl(WC_SCROLLBARW, SBS_HORZ, RECT{0, 0, 200, 16}, 101);
  comctltest::Press(bar, 195, 8);
  comctltest::Release(bar, 195, 8);
  ASSERT_EQ(host_.reports.size(), 2U);
  EXPECT_EQ(host_.reports[0].message, WM_HSCROLL);
  EXPECT_EQ(host_.reports[0].code, SB_LINERIGHT);
}

TEST_F(ScrollBarControlTest, RangeMessagesAnswerLikeTheFunctions) {
  EXPECT_EQ(SendMessageW(bar_, SBM_SETPOS, 200, FALSE), 0);
  EXPECT_EQ(SendMessageW(bar_, SBM_GETPOS, 0, 0), 90);
  SendMessageW(bar_, SBM_SETRANGE, 0, 50);
  int minimum = -1;
  int maximum = -1;
  ASSERT_TRUE(GetScrollRange(bar_, SB_CTL, &minimum, &maximum));
  EXPECT_EQ(maximum, 50);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 41);
}

}  // namespace
