/*
 * Checks scroll bars in two forms: those in a window's frame, addressed by SB_VERT and SB_HORZ,
 * and the scroll bar control, addressed by SB_CTL. The first tests cover the stored range, page
 * and position and how they are held consistent; the frame tests cover when a bar shows, what it
 * hits, draws and reports; the control tests repeat the mouse work and add keys and messages. In
 * both forms a bar reports what the user asked for and leaves its position for the owner to set,
 * so tests read the host's reports and the stored values separately.
 */
#include "comctl/ScrollBars.h"

#include <climits>

#include <gtest/gtest.h>

#include "ControlTestHost.h"
#include "gdi/Gdi.h"

namespace {

using comctltest::ControlTestHost;
using comctltest::Report;

// One row of the table: the values given to SetScrollInfo, then the values that must be stored and
// the highest position that can be reached.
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
  // The answer is the position after clamping, not the one asked for.
  EXPECT_EQ(SetScrollInfo(host.Parent(), SB_VERT, &info, FALSE), c.wantPos);
  SCROLLINFO stored{.fMask = SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(host.Parent(), SB_VERT, &stored));
  EXPECT_EQ(stored.nMin, c.wantMin);
  EXPECT_EQ(stored.nMax, c.wantMax);
  EXPECT_EQ(stored.nPage, c.wantPage);
  EXPECT_EQ(stored.nPos, c.wantPos);
  EXPECT_EQ(ScrollLimitOf(stored), c.wantLimit);
}

// With a page the limit is max - page + 1, so 0..100 with a page of 10 stops at 91; without one it
// is max. A page of 200 is cut to the 101 positions of the range, which leaves a limit of 0. A
// maximum below the minimum, as in 5..-5, becomes the minimum. In the last row the range
// 0..INT_MAX has one position more than an int can count.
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
  // No page is set, so 80 is held at the maximum of 50, while the answer is still the earlier
  // position.
  EXPECT_EQ(SetScrollPos(host.Parent(), SB_HORZ, 80, FALSE), 20);
  EXPECT_EQ(GetScrollPos(host.Parent(), SB_HORZ), 50);
  EXPECT_EQ(GetScrollPos(host.Parent(), SB_VERT), 0);
  // Values outside the expected answer, so an output left unwritten fails the checks.
  int minimum = -1;
  int maximum = -1;
  ASSERT_TRUE(GetScrollRange(host.Parent(), SB_HORZ, &minimum, &maximum));
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 50);
}

TEST(WindowScrollBars, RefuseABadWindowOrBar) {
  ControlTestHost host;
  SCROLLINFO info{.fMask = SIF_POS};
  // SB_BOTH names two bars, and a query must name one.
  EXPECT_FALSE(GetScrollInfo(host.Parent(), SB_BOTH, &info));
  EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x7FFE), SB_VERT, &info));
  EXPECT_FALSE(GetScrollInfo(host.Parent(), SB_VERT, nullptr));
}

// The host's window is 400 × 300 at the screen's origin; a window's bar is as thick as the system says.
class WindowFrameBarsTest : public ::testing::Test {
 protected:
  HWND Window() const { return host_.Parent(); }
  bool Shows(DWORD bar) const { return (GetWindowLongW(Window(), GWL_STYLE) & bar) != 0; }
  // A client rectangle starts at 0, so its right edge is its width.
  LONG ClientWidth() const {
    RECT client{};
    GetClientRect(Window(), &client);
    return client.right;
  }
  // A press on the window's bar at a window point, with the messages that follow it posted first: the press
  // follows them until the release.
  std::vector<UINT> PressBar(LRESULT hit, POINT at, const std::vector<POINT>& movesThenRelease) {
    host_.reports.clear();
    for (size_t i = 0; i < movesThenRelease.size(); ++i) {
      const POINT point = movesThenRelease[i];
      // The last point becomes the release and the ones before it moves, so a list of one point is
      // a plain click. Without a release the press would go on waiting for messages.
      PostMessageW(Window(), i + 1 < movesThenRelease.size() ? WM_MOUSEMOVE : WM_LBUTTONUP, 0,
                   MAKELPARAM(point.x, point.y));
    }
    // This message takes screen coordinates and the posted ones client coordinates; with the
    // window at the screen's origin the same numbers serve for both.
    SendMessageW(Window(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(at.x, at.y));
    return host_.Codes();
  }

  ControlTestHost host_;
};

TEST_F(WindowFrameBarsTest, ABarShowsInTheFrameWhileItsPageLeavesSomethingToScroll) {
  struct Step {
    const char* what;
    SCROLLINFO info;
    bool shown;
  };
  const int thickness = GetSystemMetrics(SM_CXVSCROLL);
  // The steps build on each other, since fields not named in fMask keep their values. The second
  // and third both set a page of 100 over the range 0..99, which leaves nothing to scroll;
  // SIF_DISABLENOSCROLL alone makes the difference between a bar that stays and one that goes.
  for (const Step& step : {
           Step{"a page shorter than the range", {.fMask = SIF_RANGE | SIF_PAGE, .nMax = 99, .nPage = 10}, true},
           Step{"kept while asked to", {.fMask = SIF_PAGE | SIF_DISABLENOSCROLL, .nPage = 100}, true},
           Step{"a page of the whole range", {.fMask = SIF_PAGE, .nPage = 100}, false},
           Step{"a range without a page", {.fMask = SIF_RANGE | SIF_PAGE, .nMax = 5, .nPage = 0}, true},
           Step{"an empty range", {.fMask = SIF_RANGE, .nMax = 0}, false},
       }) {
    SCOPED_TRACE(step.what);
    SetScrollInfo(Window(), SB_VERT, &step.info, FALSE);
    EXPECT_EQ(Shows(WS_VSCROLL), step.shown);
    EXPECT_EQ(ClientWidth(), step.shown ? 400 - thickness : 400);
  }
  // The steps touched just the vertical bar, so the horizontal one must not have appeared.
  EXPECT_FALSE(Shows(WS_HSCROLL));
}

TEST_F(WindowFrameBarsTest, TheFrameAnswersWhatAPointHits) {
  SetScrollRange(Window(), SB_VERT, 0, 99, FALSE);
  SetScrollRange(Window(), SB_HORZ, 0, 999, FALSE);
  struct Point {
    int x, y;
    LRESULT hit;
  };
  // With both bars 17 thick, the vertical one starts at x 383 and the horizontal one at y 283. The
  // corner where they meet belongs to neither.
  for (const Point& point :
       {Point{398, 10, HTVSCROLL}, Point{10, 298, HTHSCROLL}, Point{398, 298, HTNOWHERE}, Point{10, 10, HTCLIENT}}) {
    SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
    EXPECT_EQ(SendMessageW(Window(), WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), point.hit);
  }
}

// The vertical bar alone is 300 high: arrows of 17, a track of 266, range 0..99 with a page of 10 gives a
// thumb of 26 and a limit of 90; 240 pixels are free for it.
TEST_F(WindowFrameBarsTest, APressOnTheBarReportsToTheWindowItself) {
  const SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE, .nMax = 99, .nPage = 10};
  SetScrollInfo(Window(), SB_VERT, &info, FALSE);
  ASSERT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  struct Click {
    int y;
    UINT code;
  };
  // The top arrow covers 0 to 16, the thumb 17 to 42 and the bottom arrow starts at 283. These
  // clicks are reported but do not move the thumb, so the drag below still finds it at 17.
  for (const Click& click : {Click{5, SB_LINEUP}, Click{200, SB_PAGEDOWN}, Click{295, SB_LINEDOWN}}) {
    SCOPED_TRACE(click.y);
    EXPECT_EQ(PressBar(HTVSCROLL, {390, click.y}, {{390, click.y}}), (std::vector<UINT>{click.code, SB_ENDSCROLL}));
  }
  // 3 into the thumb, dragged to start at 137: 120 of the 240 free pixels.
  EXPECT_EQ(PressBar(HTVSCROLL, {390, 20}, {{390, 140}, {390, 140}}),
            (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // Half of the free pixels is half of the limit: 90 * 120 / 240 = 45.
  EXPECT_EQ(host_.reports[0].position, 45);
  EXPECT_EQ(host_.reports[1].position, 45);
  EXPECT_EQ(host_.reports[0].message, WM_VSCROLL);
  // The tracked position can still be read after the release.
  SCROLLINFO track{.fMask = SIF_TRACKPOS};
  ASSERT_TRUE(GetScrollInfo(Window(), SB_VERT, &track));
  EXPECT_EQ(track.nTrackPos, 45);
  // The press has ended completely: the mouse is no longer captured.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowFrameBarsTest, TheBarIsDrawnInTheFrameWhereTheClientCannotDraw) {
  const SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE, .nMax = 99, .nPage = 10};
  SetScrollInfo(Window(), SB_VERT, &info, FALSE);
  HDC client = GetDC(Window());
  const RECT everything{0, 0, 400, 300};
  // Paints the client white first, so that the last pixel below shows whether drawing the frame
  // spills into it.
  FillRect(client, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(Window(), client);
  // A wParam of 1 asks for the whole frame instead of a region.
  SendMessageW(Window(), WM_NCPAINT, 1, 0);
  HDC frame = GetWindowDC(Window());
  // The bar covers x 383 to 399, so 391 is its middle. At position 0 the thumb runs from 17 to 42,
  // which puts 30 on it and 150 on the bare track.
  EXPECT_EQ(GetPixel(frame, 391, 9), GetSysColor(COLOR_GRAYTEXT));    // the arrow's glyph
  EXPECT_EQ(GetPixel(frame, 391, 30), GetSysColor(COLOR_SCROLLBAR));  // the thumb
  EXPECT_EQ(GetPixel(frame, 391, 150), GetSysColor(COLOR_BTNFACE));   // the track
  EXPECT_EQ(GetPixel(frame, 370, 150), RGB(255, 255, 255));           // the client
  ReleaseDC(Window(), frame);
}

// As a skinned list does: it takes its bars away whenever its frame is measured, and draws bars of its own.
int g_framesMeasured = 0;
// Clears the style bit before the default procedure measures the frame, so no strip is taken from
// the client. The counter is global because a plain window procedure has no test object to write
// to.
LRESULT TakesItsBarsAway(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCALCSIZE) {
    ++g_framesMeasured;
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WindowScrollBars, AWindowThatTakesItsBarAwayIsNotGivenItAgainAtEveryChangeOfTheRange) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &TakesItsBarsAway;
  windowClass.lpszClassName = u"ZmScrollBarsTestSkinned";
  RegisterClassExW(&windowClass);
  HWND window =
      CreateWindowExW(0, u"ZmScrollBarsTestSkinned", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  // Reset after creation, so that measurements made while the window was being created do not
  // count.
  g_framesMeasured = 0;
  // The bar is needed in all five rounds, but its style bit is gone after the first. Judging by
  // that bit alone would measure the frame five times.
  for (int rows = 20; rows < 25; ++rows) {
    const SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE, .nMax = rows, .nPage = 5};
    SetScrollInfo(window, SB_VERT, &info, FALSE);
  }
  EXPECT_EQ(g_framesMeasured, 1) << "once, when the bar was first needed";
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200) << "the window keeps its whole width";
  // A page of 100 covers the whole range of 0..24, so the need for the bar ends.
  const SCROLLINFO everything{.fMask = SIF_PAGE, .nPage = 100};
  SetScrollInfo(window, SB_VERT, &everything, FALSE);
  EXPECT_EQ(g_framesMeasured, 2) << "and once when it was no longer needed";
  DestroyWindow(window);
}

TEST(ScrollBarControl, AnAlignedBarTakesTheSystemThicknessAtItsEdge) {
  struct Case {
    DWORD style;
    RECT given, made;
  };
  ControlTestHost host;
  // With a thickness of 17, the top edge keeps 20 and ends at 37, and the bottom edge keeps 70 and
  // starts at 70 - 17 = 53; left and right work the same way. Without an alignment style the given
  // size stays, even at a height of 1.
  for (const Case& c : {Case{SBS_HORZ | SBS_TOPALIGN, {10, 20, 110, 21}, {10, 20, 110, 37}},
                        Case{SBS_HORZ | SBS_BOTTOMALIGN, {10, 20, 110, 70}, {10, 53, 110, 70}},
                        Case{SBS_VERT | SBS_LEFTALIGN, {10, 20, 60, 120}, {10, 20, 27, 120}},
                        Case{SBS_VERT | SBS_RIGHTALIGN, {10, 20, 60, 120}, {43, 20, 60, 120}},
                        Case{SBS_HORZ, {10, 20, 110, 21}, {10, 20, 110, 21}}}) {
    SCOPED_TRACE(c.style);
    RECT made{};
    GetWindowRect(host.MakeControl(WC_SCROLLBARW, c.style, c.given), &made);
    EXPECT_EQ(made.left, c.made.left);
    EXPECT_EQ(made.top, c.made.top);
    EXPECT_EQ(made.right, c.made.right);
    EXPECT_EQ(made.bottom, c.made.bottom);
  }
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

  // Presses and releases at one point, in the middle of the bar's width, and answers the codes of
  // that click alone.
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
  // 45 of 90 is half of the 152 free pixels, so the thumb starts at 16 + 76 = 92. This leaves
  // track on both sides of it, for 50 above and 150 below.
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
  // The bar reports and does not scroll by itself, so the position is as it was set.
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 45);
}

TEST_F(ScrollBarControlTest, DraggingTheThumbTracksThenSetsThePosition) {
  // The thumb starts at 16, right after the arrow. The offset of 4 is kept through the drag, which
  // is why the pointer at 96 puts the thumb at 92.
  comctltest::Press(bar_, 8, 20);  // 4 into the thumb
  comctltest::Move(bar_, 8, 96);   // thumb at 92: 76 of 152 free pixels
  comctltest::Release(bar_, 8, 96);
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_EQ(host_.reports[0].position, 45);
  EXPECT_EQ(host_.reports[1].position, 45);
  SCROLLINFO info{.fMask = SIF_POS | SIF_TRACKPOS};
  ASSERT_TRUE(GetScrollInfo(bar_, SB_CTL, &info));
  EXPECT_EQ(info.nTrackPos, 45);
  // The host never sets the position, so it stays 0 while the tracked one keeps the drag's result.
  EXPECT_EQ(info.nPos, 0);
}

TEST_F(ScrollBarControlTest, DraggingBeyondTheTrackStopsAtTheEnds) {
  comctltest::Press(bar_, 8, 20);
  comctltest::Move(bar_, 8, 500);
  comctltest::Move(bar_, 8, -300);
  comctltest::Release(bar_, 8, -300);
  // Two moves, then the final position and the end of the scroll.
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
    // A key press is a whole action, so the end is reported without waiting for the key's release.
    EXPECT_EQ(host_.Codes(), (std::vector<UINT>{key.code, SB_ENDSCROLL}));
  }
}

TEST_F(ScrollBarControlTest, HorizontalBarsReportHorizontally) {
  HWND bar = host_.MakeControl(WC_SCROLLBARW, SBS_HORZ, RECT{0, 0, 200, 16}, 101);
  // The right arrow covers the last 16 pixels, 184 to 199.
  comctltest::Press(bar, 195, 8);
  comctltest::Release(bar, 195, 8);
  ASSERT_EQ(host_.reports.size(), 2U);
  EXPECT_EQ(host_.reports[0].message, WM_HSCROLL);
  EXPECT_EQ(host_.reports[0].code, SB_LINERIGHT);
}

TEST_F(ScrollBarControlTest, RangeMessagesAnswerLikeTheFunctions) {
  // The answer is the previous position; 200 itself is cut to the limit of 90.
  EXPECT_EQ(SendMessageW(bar_, SBM_SETPOS, 200, FALSE), 0);
  EXPECT_EQ(SendMessageW(bar_, SBM_GETPOS, 0, 0), 90);
  SendMessageW(bar_, SBM_SETRANGE, 0, 50);
  int minimum = -1;
  int maximum = -1;
  ASSERT_TRUE(GetScrollRange(bar_, SB_CTL, &minimum, &maximum));
  EXPECT_EQ(maximum, 50);
  // The page of 10 outlives the new range, so the limit becomes 50 - 10 + 1 = 41 and pulls the
  // position down from 90.
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 41);
}

}  // namespace
