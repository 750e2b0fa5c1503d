/*
 * Checks the skinned scroll bars, from the size of the thumb to the requests the list receives.
 * The table at the start passes plain numbers to ComputeThumb and needs no window. The other tests
 * skin a hosted list, send mouse messages to its bars or the list itself, and compare the logged
 * scroll requests, the scroll position or the painted pixels. Time comes from a manual clock, so
 * delays and repeats are stepped exactly and without waiting.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SkinListTesting.h"
#include "TreeListTesting.h"
#include "crt/Clock.h"
#include "win32/testing/MessagePump.h"

namespace {

using skinlisttest::SkinListHost;
using testing::ElementsAre;
using testing::IsEmpty;
using treelisttest::WindowPicture;
using Facts = CSkinVerticleScrollbar::ThumbFacts;

constexpr COLORREF kFace = RGB(234, 234, 239);

// ---- The vertical thumb worked out.

struct ThumbCase {
  const char* what;
  Facts facts;
  int height;
  int top;
};

// Lets a failing case print its description instead of the bytes of the structure.
void PrintTo(const ThumbCase& thumb, std::ostream* out) { *out << thumb.what; }

class VerticalThumbTest : public testing::TestWithParam<ThumbCase> {};

// As an example, 10 rows on the track of 96 take 9.6 pixels each. With 130 of 260 pixels showing,
// the thumb would be 48 high, and whole steps of 9 cut that to 45. Position 2 puts its top at 36 +
// 19.2, cut to 55.
TEST_P(VerticalThumbTest, ComesFromTheBarTheRowsAndThePosition) {
  const ThumbCase& thumb = GetParam();
  // The 30 is the height the thumb had before; it comes back in the cases without rows or without
  // a track.
  const CSkinVerticleScrollbar::Thumb computed = CSkinVerticleScrollbar::ComputeThumb(thumb.facts, 30);
  EXPECT_EQ(computed.height, thumb.height) << thumb.what;
  EXPECT_EQ(computed.top, thumb.top) << thumb.what;
}

// A bar of 168 has a track of 96; with a header of 20, 130 pixels show rows.
INSTANTIATE_TEST_SUITE_P(
    Table, VerticalThumbTest,
    testing::Values(ThumbCase{"far more rows than fit: the minimum", {168, 20, 100, 26, 0}, 18, 36},
                    ThumbCase{"cut to whole rows of 9 pixels", {168, 20, 10, 26, 2}, 45, 55},
                    ThumbCase{"cut to whole rows of 13 pixels", {168, 20, 7, 26, 3}, 65, 77},
                    ThumbCase{"no header", {168, 0, 10, 13, 0}, 108, 36},
                    ThumbCase{"no rows: height kept, top at 0", {168, 20, 0, 26, 5}, 30, 0},
                    ThumbCase{"rows of height 0: the whole track", {168, 20, 5, 0, 0}, 96, 36},
                    ThumbCase{"no track: height kept", {72, 20, 5, 26, 0}, 30, 36}));

class ScrollBarTest : public testing::Test {
 protected:
  void SetUp() override { host_.Skin(); }

  // The scroll requests of the list that are WM_VSCROLL with this code.
  long VerticalRequests(int code) const {
    // The list logs each request as text, so a code is matched as the whole entry.
    const std::string request = "vscroll " + std::to_string(code);
    return std::count(host_.list.scrolls.begin(), host_.list.scrolls.end(), request);
  }

  // Moving the clock delivers nothing by itself; the pending messages are dispatched after it, so
  // a timer that has fallen due is handled before the test goes on.
  void Advance(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }

  static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

  // Declared before the host so that the manual clock is already installed when the windows are
  // created and is removed only after they are gone.
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  SkinListHost host_;
  CSkinVerticleScrollbar& vertical_ = host_.list.VerticalBar();
  CSkinHorizontalScrollbar& horizontal_ = host_.list.HorizontalBar();
};

struct EmptyCase {
  int code;
  bool sendsTop;
};

void PrintTo(const EmptyCase& empty, std::ostream* out) { *out << "code " << empty.code; }

class EmptyListThumbTest : public ScrollBarTest, public testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyListThumbTest, RestsAtTheTopOfTheTrack) {
  // Drops what was logged during set-up, leaving the requests of UpdateThumb alone.
  host_.list.scrolls.clear();
  vertical_.UpdateThumb(GetParam().code);
  // ComputeThumb answers a top of 0 when there are no rows, but the bar's own thumb has to rest at
  // 36, where the track begins.
  EXPECT_EQ(vertical_.thumbTop, 36);
  EXPECT_EQ(VerticalRequests(SB_TOP), GetParam().sendsTop ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, EmptyListThumbTest,
                         testing::Values(EmptyCase{0, true}, EmptyCase{1, false}, EmptyCase{2, true},
                                         EmptyCase{3, false}, EmptyCase{4, true}));

// ---- Arrows, drags and the wheel on the manual clock.

TEST_F(ScrollBarTest, HoldingTheDownArrowRepeatsAfterADelayAndOnceMoreOnRelease) {
  host_.AddRows(40);
  host_.list.scrolls.clear();
  const LPARAM downArrow = At(9, 140);
  vertical_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, downArrow);
  Advance(249);
  EXPECT_EQ(VerticalRequests(SB_LINEDOWN), 0);
  // Completes the delay of 250 milliseconds; the repeats then come every 50, the first of them at
  // 300.
  Advance(1);
  EXPECT_EQ(VerticalRequests(SB_LINEDOWN), 0) << "the delay only starts the repeat";
  Advance(50);
  EXPECT_EQ(VerticalRequests(SB_LINEDOWN), 1);
  Advance(50);
  Advance(50);
  EXPECT_EQ(VerticalRequests(SB_LINEDOWN), 3);
  vertical_.SendMessage(WM_LBUTTONUP, 0, downArrow);
  // Three repeats and one more line from the release itself.
  EXPECT_EQ(VerticalRequests(SB_LINEDOWN), 4);
  Advance(1000);
  EXPECT_EQ(VerticalRequests(SB_LINEDOWN), 4) << "the repeat ends with the release";
  EXPECT_EQ(host_.list.GetScrollPos(SB_VERT), 4);
}

TEST_F(ScrollBarTest, AShortClickOnTheArrowScrollsOneLineAndLeavesNoTimer) {
  host_.AddRows(40);
  host_.list.scrolls.clear();
  // Pressed on the up arrow and released on the down arrow: the place of the release decides,
  // giving code 1, SB_LINEDOWN. The 100 milliseconds stay below the repeat delay.
  vertical_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(9, 27));
  Advance(100);
  vertical_.SendMessage(WM_LBUTTONUP, 0, At(9, 140));
  Advance(2000);
  EXPECT_THAT(host_.list.scrolls, ElementsAre("vscroll 1")) << "released on the down arrow";
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsTheListByWholeRows) {
  host_.AddRows(30);
  vertical_.UpdateThumb(CSkinVerticleScrollbar::kOtherChange);
  ASSERT_EQ(vertical_.thumbTop, 36);
  CRect row;
  host_.list.GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_EQ(vertical_.GetContentHeight(), 30 * row.Height());
  host_.list.scrolls.clear();
  // Grips the thumb 2 pixels below its top, and the drag keeps that distance: the pointer at 68
  // puts the top at 66.
  vertical_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(9, 38));
  // The track of 96 pixels gives 3.2 pixels a row: 30 pixels down is row 9.
  vertical_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(9, 68));
  EXPECT_EQ(vertical_.thumbTop, 66);
  EXPECT_THAT(host_.list.scrolls, ElementsAre("scroll 0 " + std::to_string(9 * row.Height())));
  EXPECT_EQ(host_.list.GetScrollPos(SB_VERT), 9);

  host_.list.scrolls.clear();
  // The pointer at 10 would put the top at 8, above the track, so it is held at 36 and the list
  // gets code 6, SB_TOP, instead of a distance.
  vertical_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(9, 10));
  EXPECT_EQ(vertical_.thumbTop, 36);
  EXPECT_THAT(host_.list.scrolls, ElementsAre("vscroll 6")) << "pinned at the top, the list goes there";

  host_.list.scrolls.clear();
  vertical_.SendMessage(WM_LBUTTONUP, 0, At(9, 10));
  EXPECT_THAT(host_.list.scrolls, IsEmpty()) << "a drag ends without a page step";
}

TEST_F(ScrollBarTest, AClickOnTheTrackStepsAPage) {
  host_.AddRows(30);
  host_.list.scrolls.clear();
  vertical_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(9, 120));
  vertical_.SendMessage(WM_LBUTTONUP, 0, At(9, 120));
  // The click lies below the thumb, so the request is code 3, SB_PAGEDOWN.
  EXPECT_THAT(host_.list.scrolls, ElementsAre("vscroll 3"));
}

TEST_F(ScrollBarTest, AWheelNotchScrollsOneLineWhateverItsSize) {
  host_.AddRows(30);
  // One notch, three notches and a fraction of one: the sign alone counts, so the three messages
  // together move the list three lines.
  for (const short delta : {-120, -360, -1}) {
    host_.list.scrolls.clear();
    host_.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    EXPECT_THAT(host_.list.scrolls, ElementsAre("vscroll 1")) << delta;
  }
  EXPECT_EQ(host_.list.GetScrollPos(SB_VERT), 3);
  host_.list.scrolls.clear();
  host_.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 480), 0);
  EXPECT_THAT(host_.list.scrolls, ElementsAre("vscroll 0"));
}

// ---- The horizontal bar.

// A list 600 wide with 1,400 pixels of columns scrolls 800: the bar of 601 shows the position over 547
// pixels and drags over 215.
TEST_F(ScrollBarTest, TheHorizontalThumbFollowsTheListAndDragsIt) {
  host_.list.MoveWindow(10, 10, 600, 150);
  host_.AddColumns({700, 700});
  host_.AddRows(2, 2);
  ASSERT_EQ(host_.list.GetScrollLimit(SB_HORZ), 800);
  host_.list.Scroll(CSize(300, 0));
  horizontal_.UpdateThumb();
  // 300 of 800 pixels scrolled, shown over 547, is 205.1, cut to 205.
  EXPECT_EQ(horizontal_.thumbOffset, 205);

  host_.list.scrolls.clear();
  horizontal_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(233, 9));
  horizontal_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(253, 9));
  // Twenty pixels of drag take the offset from 205 to 225. Over the drag range that is 225 * 800 /
  // 215 = 837, and less the 300 already scrolled it leaves 537.
  EXPECT_THAT(host_.list.scrolls, ElementsAre("scroll 537 0"));
  EXPECT_EQ(horizontal_.thumbOffset, 215) << "kept within W − 386";

  host_.list.scrolls.clear();
  horizontal_.SendMessage(WM_LBUTTONUP, 0, At(253, 9));
  horizontal_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 9));
  horizontal_.SendMessage(WM_LBUTTONUP, 0, At(5, 9));
  // The log was cleared before the drag's release, so the release adds no request; the one entry
  // is the left arrow's, code 0.
  EXPECT_THAT(host_.list.scrolls, ElementsAre("hscroll 0"));
}

// ---- Painting.

TEST_F(ScrollBarTest, AListThatFitsShowsOnlyTheCapsAndAPlainHorizontalBar) {
  host_.AddColumns({100});
  host_.AddRows(2);
  const WindowPicture fitting(vertical_.m_hWnd);
  const std::string plain(18, '#');
  // Heights 27 and 140 are where the other tests click the up and down arrows.
  for (const int y : {20, 27, 140, 100}) {
    EXPECT_EQ(fitting.Row(y, 0, 18, kFace), plain) << "no arrow and no thumb at " << y;
  }
  const WindowPicture bottom(horizontal_.m_hWnd);
  for (const int y : {0, 9, 17}) {
    EXPECT_EQ(bottom.Row(y, 0, 301, kFace), std::string(301, '#'));
  }

  host_.AddRows(40);
  const WindowPicture scrolling(vertical_.m_hWnd);
  EXPECT_NE(scrolling.Row(27, 0, 18, kFace), plain) << "the up arrow shows once the list scrolls";
}

}  // namespace
