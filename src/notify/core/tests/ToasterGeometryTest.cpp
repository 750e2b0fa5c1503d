/*
 * Checks the toaster placement functions against literal screen coordinates, so a swapped axis or
 * a wrong sign shows up as a wrong number. A shared table describes one toaster for each of the
 * four taskbar edges, and its test feeds results forward: the work area gives the edge, the edge
 * gives the start, and the start gives the target. The remaining tests try a filled stack, an
 * unknown edge, rectangles outside the work area, resizing, slide timing and restacking. The last
 * test changes a process-wide value and puts it back.
 */
#include "notify/core/ToasterGeometry.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// Differs from the height, so stacking along the wrong axis yields 300 where 100 is expected, or
// the reverse.
constexpr LONG kWidth = 300;
constexpr LONG kHeight = 100;

// Lives in the unnamed namespace, where argument-dependent lookup from gtest's templates cannot
// find it. That is why RECTs are compared inside EXPECT_TRUE and not with EXPECT_EQ.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct EdgeCase {
  const char* name;
  RECT workArea;
  int32_t edge;
  POINT start;
  // A y for a taskbar at the top or bottom, an x for one at the left or right.
  LONG target;
  // The window where the slide-in ends.
  RECT shown;
  // From the work area's taskbar side to the window's opposite side, so the window's own size
  // counts: 1040 - 940 = 100 at the bottom, 360 - 60 = 300 at the left.
  LONG farEdge;
};

// A 300 x 100 toaster with nothing stacked yet, beside a taskbar 40 pixels high or 60 wide.
const EdgeCase kEdges[] = {
    {"top", {0, 40, 1920, 1080}, kTaskbarTop, {1620, -60}, 40, {1620, 40, 1920, 140}, 100},
    {"left", {60, 0, 1920, 1080}, kTaskbarLeft, {-240, 980}, 60, {60, 980, 360, 1080}, 300},
    {"right", {0, 0, 1860, 1080}, kTaskbarRight, {1860, 980}, 1560, {1560, 980, 1860, 1080}, 300},
    {"bottom", {0, 0, 1920, 1040}, kTaskbarBottom, {1620, 1040}, 940, {1620, 940, 1920, 1040}, 100},
};

TEST(ToasterGeometryTest, EachTaskbarEdgeGivesItsStartTargetAndFarEdge) {
  for (const EdgeCase& each : kEdges) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(TaskbarEdgeOf(each.workArea, kScreenWidth, kScreenHeight), each.edge);
    // With a stack of 0 the start lies just past the taskbar side: 40 - 100 = -60 at the top, 60 -
    // 300 = -240 at the left.
    const POINT start = SlideStartPosition(each.edge, each.workArea, 0, kWidth, kHeight);
    EXPECT_EQ(start.x, each.start.x);
    EXPECT_EQ(start.y, each.start.y);
    // One window size from the start, away from the taskbar: 1040 - 100 = 940, or -240 + 300 = 60.
    EXPECT_EQ(TargetPosition(each.edge, start.x, start.y, kWidth, kHeight), each.target);
    EXPECT_EQ(FarEdgeDistance(each.edge, each.shown, each.workArea), each.farEdge);
    EXPECT_EQ(FinalFarEdgeDistance(each.edge, each.target, kWidth, kHeight, each.workArea), each.farEdge)
        << "a toaster still sliding in counts where it will stop";
    const POINT shown = ShownPosition(each.edge, each.workArea, start, kWidth, kHeight);
    EXPECT_EQ(StacksHorizontally(each.edge) ? shown.x : shown.y, each.target);
  }
}

TEST(ToasterGeometryTest, ANewToasterStartsBeyondTheStack) {
  const RECT workArea{0, 0, 1920, 1040};
  // 1040 less the 220 already stacked.
  EXPECT_EQ(SlideStartPosition(kTaskbarBottom, workArea, 220, kWidth, kHeight).y, 820);
  EXPECT_EQ(SlideStartPosition(kTaskbarRight, workArea, 300, kWidth, kHeight).x, 1620)
      << "with the taskbar on the right toasters stand side by side";
  EXPECT_EQ(SlideStartPosition(kTaskbarRight, workArea, 300, kWidth, kHeight).y, 940);
}

TEST(ToasterGeometryTest, AnUnknownEdgeStacksAtTheBottomButMeasuresNothing) {
  const RECT workArea{0, 0, 1920, 1040};
  // Edge 0 is treated like the bottom here, 1040 - 100 = 940, while the measuring functions below
  // answer 0.
  EXPECT_EQ(TargetPosition(0, 10, 1040, kWidth, kHeight), 940);
  EXPECT_EQ(FarEdgeDistance(0, {0, 940, 300, 1040}, workArea), 0);
  EXPECT_EQ(StackAxisSize(0, kWidth, kHeight), 0);
  EXPECT_EQ(StackAxisSize(kTaskbarLeft, kWidth, kHeight), kWidth);
  EXPECT_EQ(StackAxisSize(kTaskbarTop, kWidth, kHeight), kHeight);
}

TEST(ToasterGeometryTest, ClampingMovesARectangleBackIntoTheWorkArea) {
  const RECT workArea{0, 0, 1920, 1040};
  struct {
    const char* name;
    RECT placed;
    RECT expected;
  } const cases[] = {
      {"inside", {100, 100, 400, 200}, {100, 100, 400, 200}},
      {"left", {-10, 100, 290, 200}, {0, 100, 300, 200}},
      {"right", {1700, 100, 2000, 200}, {1620, 100, 1920, 200}},
      {"top", {100, -20, 400, 80}, {100, 0, 400, 100}},
      {"bottom", {100, 1000, 400, 1100}, {100, 940, 400, 1040}},
      {"left and top", {-5, -6, 295, 94}, {0, 0, 300, 100}},
      {"larger: right and bottom win", {-50, -50, 2000, 1100}, {-130, -110, 1920, 1040}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    // The size is kept throughout. The oversized case is 2050 x 1150, so aligning right and bottom
    // gives 1920 - 2050 = -130 and 1040 - 1150 = -110.
    EXPECT_TRUE(ClampToWorkArea(each.placed, workArea) == each.expected);
  }
}

TEST(ToasterGeometryTest, MovesTowardTheTaskbarFollowItsEdge) {
  const POINT from{100, 100};
  struct {
    int32_t edge;
    POINT expected;
  } const cases[] = {{kTaskbarTop, {100, 90}},
                     {kTaskbarLeft, {90, 100}},
                     {kTaskbarRight, {110, 100}},
                     {kTaskbarBottom, {100, 110}},
                     {0, {100, 100}}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.edge);
    const POINT moved = MovedTowardTaskbar(each.edge, from, 10);
    EXPECT_EQ(moved.x, each.expected.x);
    EXPECT_EQ(moved.y, each.expected.y);
  }
  EXPECT_EQ(MovedTowardTaskbar(kTaskbarBottom, from, -10).y, 90) << "a negative distance moves away";
}

TEST(ToasterGeometryTest, AResizedToasterKeepsItsTaskbarSide) {
  const RECT rect{100, 100, 400, 200};
  // The corner at the taskbar stays: top and right here, left and bottom for the left edge, right
  // and bottom for the other two.
  EXPECT_TRUE(ResizedOnTaskbarSide(kTaskbarTop, rect, 200, 50) == (RECT{200, 100, 400, 150}));
  EXPECT_TRUE(ResizedOnTaskbarSide(kTaskbarLeft, rect, 200, 50) == (RECT{100, 150, 300, 200}));
  EXPECT_TRUE(ResizedOnTaskbarSide(kTaskbarRight, rect, 200, 50) == (RECT{200, 150, 400, 200}));
  EXPECT_TRUE(ResizedOnTaskbarSide(kTaskbarBottom, rect, 200, 50) == (RECT{200, 150, 400, 200}));
}

TEST(ToasterGeometryTest, TheSlidePeriodNeverDividesByZero) {
  // 100 / 8 gives 12 whole steps, and 200 / 12 gives 16.
  EXPECT_EQ(SlidePeriod(200, 100, 8), 16u);
  EXPECT_EQ(SlidePeriod(200, 7, 8), 200u) << "a toaster smaller than one step slides in one step";
  EXPECT_EQ(SlidePeriod(200, 0, 8), 200u);
  EXPECT_EQ(SlidePeriod(200, 100, 0), 200u);
}

TEST(ToasterGeometryTest, RestackingPacksFromTheBottomInStackOrder) {
  // 100, 120 and 80 high; the middle one is gone and the top one stands 120 too high.
  const std::vector<RECT> windows{{0, 940, 300, 1040}, {0, 720, 300, 800}};
  // The first window already ends at 1040. The second should end at 940, where the first begins,
  // but ends at 800, so it moves 140.
  EXPECT_EQ(RestackDistances(1040, windows), (std::vector<LONG>{0, 140}));
  const std::vector<RECT> packed{{0, 940, 300, 1040}, {0, 820, 300, 940}, {0, 740, 300, 820}};
  EXPECT_EQ(RestackDistances(1040, packed), (std::vector<LONG>{0, 0, 0}));
  EXPECT_TRUE(RestackDistances(1040, {}).empty());
}

TEST(ToasterGeometryTest, TheTaskbarEdgeIsProcessWide) {
  const int32_t before = GetTaskbarEdge();
  SetTaskbarEdge(kTaskbarLeft);
  EXPECT_EQ(GetTaskbarEdge(), kTaskbarLeft);
  // Without this, later tests in the same process would see the left edge.
  SetTaskbarEdge(before);
}

}  // namespace
