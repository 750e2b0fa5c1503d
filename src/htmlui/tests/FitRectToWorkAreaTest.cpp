/*
 * Checks that a rectangle is moved into a work area with its size unchanged, and that the top left
 * corner takes precedence when it does not fit.
 */
#include "htmlui/windows/FitRectToWorkArea.h"

#include <gtest/gtest.h>

namespace {

TEST(FitRectToWorkAreaTest, RectanglesComeInsideTheWorkAreaTopLeftCornerFirst) {
  const RECT workArea{0, 40, 1000, 700};
  struct Case {
    const char* what;
    RECT rect;
    RECT expected;
  };
  // The rectangle from 900 to 1100 overshoots the right edge by 100, so it moves to 800. The
  // oversized one would move left by 400, from 200 to -200, but its left edge stops at 0 and it
  // spills out on the right.
  const Case cases[] = {
      {"inside stays", {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"off the bottom right moves up and left", {900, 650, 1100, 750}, {800, 600, 1000, 700}},
      {"off the top left moves down and right", {-50, 0, 150, 100}, {0, 40, 200, 140}},
      {"far off screen", {5000, 4000, 5300, 4200}, {700, 500, 1000, 700}},
      {"larger than the work area keeps its top left inside", {200, 300, 1400, 1200}, {0, 40, 1200, 940}},
  };
  for (const Case& c : cases) {
    RECT rect = c.rect;
    FitRectToWorkArea(rect, workArea);
    EXPECT_EQ(rect.left, c.expected.left) << c.what;
    EXPECT_EQ(rect.top, c.expected.top) << c.what;
    EXPECT_EQ(rect.right, c.expected.right) << c.what;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.what;
  }
}

}  // namespace
