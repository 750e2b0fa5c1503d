// What the list paints, read from its window's picture: at 96 DPI rows are 24 pixels high, a top-level
// label starts at 19 (one indent), its glyph 15 to the left of it and 5 down, its icon 6 right of it.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "TreeListTesting.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "win32/Display.h"

namespace {

using treelisttest::ListHost;
using treelisttest::WindowPicture;

// The tests compare against these colours exactly: the band of a selected row and the line along
// the bottom of each row.
constexpr COLORREF kBand = RGB(255, 218, 151);
constexpr COLORREF kGrid = RGB(236, 236, 236);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Not constexpr like the others, because the system colour is only known at run time.
const COLORREF kWindow = GetSysColor(COLOR_WINDOW);

// A square icon of one colour, opaque.
class SolidIcon {
 public:
  // Fills two bitmaps of the same size, one with the colour and one with the mask, and builds the
  // icon from the pair.
  SolidIcon(int size, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP colourBits = CreateCompatibleBitmap(screen, size, size);
    HBITMAP maskBits = CreateCompatibleBitmap(screen, size, size);
    const RECT all{0, 0, size, size};
    HGDIOBJ previous = SelectObject(dc, colourBits);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    SelectObject(dc, maskBits);
    // A black mask bit lets the colour bitmap show, so an all-black mask makes every pixel opaque.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Takes maskBits out of the context; a bitmap that is still selected can't be deleted.
    SelectObject(dc, previous);
    const ICONINFO info{.hbmMask = maskBits, .hbmColor = colourBits};
    icon = CreateIconIndirect(&info);
    DeleteObject(brush);
    // CreateIconIndirect copies both bitmaps, so the originals are released here and the icon
    // lives on until the destructor.
    DeleteObject(colourBits);
    DeleteObject(maskBits);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  ~SolidIcon() { DestroyIcon(icon); }
  SolidIcon(const SolidIcon&) = delete;
  SolidIcon& operator=(const SolidIcon&) = delete;

  HICON icon;
};

// The columns end at x 100, 180 and 240 in a window 300 pixels wide, which leaves 60 pixels to the
// right of them for checking what reaches past the columns.
class TreeListPainting : public testing::Test {
 protected:
  TreeListPainting() { host_.AddHeader({100, 80, 60}); }

  // UpdateWindow paints before it returns, so the picture shows the state the test has just set
  // up. WindowPicture can't be copied; returning it as a temporary builds it directly in the
  // caller.
  WindowPicture Paint() {
    host_.list.Invalidate();
    host_.list.UpdateWindow();
    return WindowPicture(host_.list.m_hWnd);
  }

  ListHost host_;
};

TEST_F(TreeListPainting, ASelectedRowsBandReachesPastTheLastColumnAndEveryRowHasItsGridLine) {
  host_.Add({u""});
  const HTREEITEM second = host_.Add({u""});
  host_.list.SelectItem(second);
  const WindowPicture picture = Paint();
  // Rows cover y 0 to 23 and 24 to 47, so y 30 lies in the second, selected row and y 6 in the
  // first.
  EXPECT_EQ(picture.Pixel(0, 30), kBand);
  EXPECT_EQ(picture.Pixel(299, 30), kBand) << "the columns end at 240";
  EXPECT_EQ(picture.Pixel(299, 6), kWindow);
  EXPECT_EQ(picture.Row(23, 0, 300, kGrid), std::string(300, '#'));
  EXPECT_EQ(picture.Row(47, 0, 300, kGrid), std::string(300, '#'));
  // One pixel above each grid line the row's own background shows, so the line is one pixel thick.
  EXPECT_EQ(picture.Pixel(150, 22), kWindow);
  EXPECT_EQ(picture.Pixel(150, 46), kBand);
  EXPECT_EQ(picture.Pixel(150, 71), kWindow) << "no row, no grid line";
}

TEST_F(TreeListPainting, ThePartlyVisibleLastRowIsPaintedToo) {
  HTREEITEM last = nullptr;
  for (int row = 0; row < 7; ++row) {
    last = host_.Add({u""});
    host_.Row(last).ownBackground = true;
    host_.Row(last).backgroundColor = RGB(10, 20, 30);
  }
  // 130 pixels hold five whole rows (120) and the top 10 pixels of a sixth, which is where y 125
  // falls. The seventh would start at 144, outside the window.
  host_.list.MoveWindow(0, 0, 300, 130);
  const WindowPicture picture = Paint();
  // The count covers whole rows only, although a sixth is painted.
  EXPECT_EQ(host_.list.GetVisibleCount(), 5U);
  EXPECT_EQ(picture.Pixel(150, 125), RGB(10, 20, 30));
  EXPECT_EQ(host_.Row(last).drawnLabels.size(), 0U) << "the seventh row is not painted";
}

TEST_F(TreeListPainting, GlyphsShowTheCollapsedAndExpandedStatesLeftOfTheLabel) {
  const HTREEITEM top = host_.Add({u""});
  const HTREEITEM child = host_.Add({u""}, top);
  host_.Add({u""}, child);
  // The plus: a horizontal bar 5 pixels wide at the glyph's row 6 and a vertical one at its column 6.
  WindowPicture collapsed = Paint();
  // The glyph's corner is at x 4 (19 − 15) and y 5, so its row 6 is y 11 and the bar covers x 8 to
  // 12.
  EXPECT_EQ(collapsed.Row(11, 4, 14, kBlack), "....#####.....");
  // Four rows into the glyph only the vertical bar is crossed, at x 10 (4 + 6). This is the line
  // that tells a plus from a minus.
  EXPECT_EQ(collapsed.Row(9, 4, 14, kBlack), "......#.......");
  host_.list.Expand(top, TVE_EXPAND);
  WindowPicture expanded = Paint();
  EXPECT_EQ(expanded.Row(11, 4, 14, kBlack), "....#####.....");
  EXPECT_EQ(expanded.Row(9, 4, 14, kBlack), "..............");
  // One level deeper everything moves right by 19, so the glyph starts at 23 (38 − 15). The child
  // has a child of its own and is still collapsed, hence the vertical bar.
  EXPECT_EQ(expanded.Row(24 + 9, 23, 14, kBlack), "......#.......") << "the child's label starts at 38";
  EXPECT_EQ(expanded.Row(48 + 11, 0, 60, kBlack), std::string(60, '.')) << "a row without children has none";
}

TEST_F(TreeListPainting, TheIconIsTwelvePixelsSquareBesideTheLabel) {
  const SolidIcon blue(12, RGB(0, 110, 200));
  // The list is given only the handle, which is valid as long as `blue` lives, so `blue` has to
  // outlast the painting.
  host_.list.icons.push_back(blue.icon);
  // The three rows take the only valid index, one just past the table and −1 for none.
  host_.Add({u""}, TVI_ROOT, 0);
  host_.Add({u""}, TVI_ROOT, 1);
  host_.Add({u""}, TVI_ROOT, -1);
  const WindowPicture picture = Paint();
  const COLORREF iconColour = RGB(0, 110, 200);
  // The icon starts at x 25 (19 + 6) and reading starts at 23, which gives two dots before its 12
  // pixels.
  EXPECT_EQ(picture.Row(11, 23, 16, iconColour), "..############..");
  // A 12-pixel icon centred in a 24-pixel row covers y 6 to 17; these four checks take its first
  // and last lines and the ones just outside.
  EXPECT_EQ(picture.Row(6, 23, 16, iconColour), "..############..");
  EXPECT_EQ(picture.Row(17, 23, 16, iconColour), "..############..");
  EXPECT_EQ(picture.Row(18, 23, 16, iconColour), "................");
  EXPECT_EQ(picture.Row(5, 23, 16, iconColour), "................");
  EXPECT_EQ(picture.Row(24 + 11, 0, 300, iconColour), std::string(300, '.')) << "an index past the table";
  EXPECT_EQ(picture.Row(48 + 11, 0, 300, iconColour), std::string(300, '.')) << "no icon";
}

TEST_F(TreeListPainting, ARowsOwnBackgroundFillsItsBandUnlessSelected) {
  const HTREEITEM first = host_.Add({u""});
  const HTREEITEM second = host_.Add({u""});
  // Both rows get the same background, so the selection is the only difference between them.
  for (HTREEITEM item : {first, second}) {
    host_.Row(item).ownBackground = true;
    host_.Row(item).backgroundColor = RGB(10, 20, 30);
  }
  host_.list.SelectItem(second);
  const WindowPicture picture = Paint();
  EXPECT_EQ(picture.Pixel(299, 6), RGB(10, 20, 30));
  EXPECT_EQ(picture.Pixel(299, 30), kBand);
}

TEST_F(TreeListPainting, ColumnTextsLandInTheirColumnsInTheRowsColour) {
  const HTREEITEM first = host_.Add({u"", u"HHHH", u"HH"});
  const HTREEITEM second = host_.Add({u"", u"HHHH", u"HH"});
  for (HTREEITEM item : {first, second}) {
    host_.Row(item).textColor = RGB(200, 0, 0);
  }
  // The mask names only the format, so the column keeps its width.
  HDITEMW rightAligned{.mask = HDI_FORMAT, .fmt = HDF_STRING | HDF_RIGHT};
  host_.list.Header().SetItem(2, &rightAligned);
  host_.list.SelectItem(second);
  const WindowPicture picture = Paint();
  // Text is smoothed: ink is whatever is neither the band nor the grid line; its darkest red tells the colour.
  struct Ink {
    std::string columns = std::string(300, '.');
    int darkestRed = 255;
  };
  // Scans one 24-pixel row across the window, marks each x that has ink anywhere in its height and
  // keeps the lowest red value met.
  const auto inkOf = [&](int top, COLORREF band) {
    Ink ink;
    for (int y = top; y < top + 24; ++y) {
      for (int x = 0; x < 300; ++x) {
        const COLORREF pixel = picture.Pixel(x, y);
        if (pixel != band && pixel != kGrid) {
          ink.columns[static_cast<size_t>(x)] = '#';
          // Smoothing blends the text with a background whose red is 255. Text of red 200
          // therefore stays at 200 or above, while black text pulls the value towards 0.
          ink.darkestRed = std::min(ink.darkestRed, static_cast<int>(GetRValue(pixel)));
        }
      }
    }
    return ink;
  };
  const Ink unselected = inkOf(0, kWindow);
  // With no ink at all find returns npos, which passes here, but rfind then fails the upper limit
  // on the next line.
  EXPECT_GE(unselected.columns.find('#'), 100U) << unselected.columns;
  EXPECT_LT(unselected.columns.rfind('#'), 236U) << unselected.columns;
  // The third column covers 180 to 240. Left-aligned text would start close to 180, whereas two
  // right-aligned letters start beyond 200.
  EXPECT_GT(unselected.columns.find('#', 180), 200U) << "the third column's text is right-aligned";
  EXPECT_GE(unselected.columns.rfind('#'), 225U) << unselected.columns;
  EXPECT_GE(unselected.darkestRed, 200) << "red text";
  const Ink selected = inkOf(24, kBand);
  EXPECT_GE(selected.columns.find('#'), 100U) << selected.columns;
  // This also fails when the row has no ink, since darkestRed then keeps its initial 255.
  EXPECT_LT(selected.darkestRed, 60) << "a selected row's texts are black";
}

TEST_F(TreeListPainting, ABoldRowDrawsHeavierText) {
  const HTREEITEM normal = host_.Add({u"", u"HHHH"});
  const HTREEITEM bold = host_.Add({u"", u"HHHH"});
  host_.Row(bold).bold = true;
  const WindowPicture picture = Paint();
  // Counts the pixels in the second column, x 100 to 179, that differ from the window colour.
  // Neither row is selected, so that colour is their background.
  const auto inkIn = [&](HTREEITEM item) {
    CRect row;
    host_.list.GetItemRect(item, &row, FALSE);
    int ink = 0;
    // Stops before the row's last pixel line, because the grid line there would count as ink.
    for (int y = row.top; y < row.bottom - 1; ++y) {
      for (int x = 100; x < 180; ++x) {
        ink += picture.Pixel(x, y) != kWindow;
      }
    }
    return ink;
  };
  // Without this check a normal row that drew no text would still let the comparison below pass.
  EXPECT_GT(inkIn(normal), 0);
  EXPECT_GT(inkIn(bold), inkIn(normal));
}

TEST_F(TreeListPainting, TheHorizontalOffsetShiftsTheContent) {
  const HTREEITEM top = host_.Add({u""});
  host_.Add({u""}, top);
  host_.list.horizontalOffset = -3;
  const WindowPicture picture = Paint();
  // The bar that starts at x 8 without an offset now starts at 5.
  EXPECT_EQ(picture.Row(11, 0, 14, kBlack), ".....#####....");
  // Asserted rather than expected, because back() on an empty vector is undefined.
  ASSERT_FALSE(host_.Row(top).drawnLabels.empty());
  EXPECT_EQ(host_.Row(top).drawnLabels.back().left, 19) << "the row draws in the tree's own coordinates";
}

TEST_F(TreeListPainting, WhileRedrawIsSuspendedOnlyTheWindowColourShows) {
  // Text, a glyph and a selection band would each leave other colours if the row were painted.
  const HTREEITEM top = host_.Add({u"top", u"text"});
  host_.Add({u""}, top);
  host_.list.SelectItem(top);
  host_.list.redrawSuspended = 1;
  const WindowPicture picture = Paint();
  int others = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 300; ++x) {
      others += picture.Pixel(x, y) != kWindow;
    }
  }
  EXPECT_EQ(others, 0);
  EXPECT_TRUE(host_.Row(top).drawnLabels.empty());
}

TEST(TreeListScaling, RowsAre36PixelsHighAt144Dpi) {
  win32::Display display;
  display.dpi = 144;
  // The display has to be in place before the list is created for its rows to come out at 24 × 144
  // / 96 = 36 pixels.
  win32::ScopedDisplay scoped(display);
  ListHost host;
  EXPECT_EQ(host.list.GetItemHeight(), 36);
}

TEST(TreeListScaling, RowsAre24PixelsHighAt96Dpi) {
  ListHost host;
  EXPECT_EQ(host.list.GetItemHeight(), 24);
}

}  // namespace
