// The off-screen context: drawing stays in its bitmap until it goes away, then reaches the target over
// its rectangle only, in the target's coordinates.

#include "behaviors/controls/CMemDC.h"

#include <gtest/gtest.h>

#include "TreeListTesting.h"

namespace {

using treelisttest::TextCanvas;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(CMemDCTest, DrawingReachesTheTargetOverTheRectangleWhenDone) {
  TextCanvas target(48, 20);
  {
    // The copy to the target happens when this object is destroyed at the closing brace, hence the
    // inner scope.
    CMemDC memory(&target.dc, CRect(10, 4, 30, 14));
    // The fill covers the whole target size, so pixels still white afterwards show that the copy
    // keeps to the rectangle.
    memory.FillSolidRect(0, 0, 48, 20, kRed);
    EXPECT_EQ(memory.GetPixel(10, 4), kRed) << "the rectangle's corner is the bitmap's";
    EXPECT_EQ(target.dc.GetPixel(15, 8), kWhite) << "nothing reaches the target before the end";
  }
  // The right and bottom edges are exclusive: x runs from 10 to 29 and y from 4 to 13, so (30, 4)
  // and (10, 14) lie just outside.
  EXPECT_EQ(target.dc.GetPixel(10, 4), kRed);
  EXPECT_EQ(target.dc.GetPixel(29, 13), kRed);
  EXPECT_EQ(target.dc.GetPixel(9, 4), kWhite);
  EXPECT_EQ(target.dc.GetPixel(30, 4), kWhite);
  EXPECT_EQ(target.dc.GetPixel(10, 14), kWhite);
}

TEST(CMemDCTest, TextGoesToTheMemoryContext) {
  TextCanvas target(48, 10);
  {
    CMemDC memory(&target.dc, CRect(0, 0, 48, 10));
    memory.FillSolidRect(0, 0, 48, 10, kWhite);
    memory.SelectObject(target.dc.GetCurrentFont());
    memory.SetTextColor(TextCanvas::kInk);
    CDC& asContext = memory;
    asContext.TextOut(0, 0, u"ab", 2);
    RECT rect{0, 0, 48, 10};
    asContext.DrawText(u"c", 1, &rect, DT_SINGLELINE | DT_RIGHT);
    EXPECT_EQ(target.Row(0), std::string(48, '.'));
  }
  // Characters are 6 pixels wide: "ab" fills columns 0 to 11 and the right-aligned "c" columns 42
  // to 47.
  EXPECT_EQ(target.Row(0), "############..............................######");
}

TEST(CMemDCTest, TheTargetsViewportOriginShiftsTheCopy) {
  TextCanvas target(48, 10);
  target.dc.SetViewportOrg(-5, 0);
  {
    CMemDC memory(&target.dc, CRect(0, 0, 20, 10));
    memory.FillSolidRect(0, 0, 20, 10, TextCanvas::kInk);
  }
  target.dc.SetViewportOrg(0, 0);
  // With the origin at -5 the 20 columns land on -5 to 14; the first five are cut off and 15
  // remain.
  EXPECT_EQ(target.Row(0), "###############.................................");
}

}  // namespace
