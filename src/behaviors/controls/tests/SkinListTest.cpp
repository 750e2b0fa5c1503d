/*
 * These tests drive a real skinned list window by sent messages and direct calls, then compare
 * what came out with exact numbers: recorded calls, window rectangles, styles and single pixels. A
 * SkinListHost makes the windows, and Skin, AddColumns and AddRows bring the list to its starting
 * state. Results are read from the vectors and counters the test list and its parent fill, or from
 * a WindowPicture of what is on the window. Nothing here runs a message loop, so a test that looks
 * at pixels has to force the painting first.
 */
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SkinListTesting.h"
#include "TreeListTesting.h"

namespace {

using skinlisttest::kListHeight;
using skinlisttest::kListLeft;
using skinlisttest::kListTop;
using skinlisttest::kListWidth;
using skinlisttest::SkinListHost;
using testing::ElementsAre;
using testing::IsEmpty;
using treelisttest::WindowPicture;

// Pixels are compared for exact equality, and kGrid and kHeaderFace differ by just 5 in blue, so a
// near match is not enough.
constexpr COLORREF kBand = RGB(255, 218, 151);
constexpr COLORREF kGrid = RGB(234, 234, 234);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMarkInk = RGB(90, 100, 110);
constexpr COLORREF kHeaderFace = RGB(234, 234, 239);
constexpr COLORREF kEdgeFrame = RGB(150, 160, 170);

// GetWindowRect answers in screen coordinates, so both corners are converted to the parent's
// client area, the system in which the kList constants place the list. The window must have a
// parent.
CRect RectInParent(const CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  window.GetParent()->ScreenToClient(&rect);
  return rect;
}

// ---- Header clicks.

struct ClickCase {
  // The first two fields are the header's state before the click, the last two what the click must
  // lead to. In the cases below direction 0 goes with an ascending sort and direction 1 with a
  // descending one.
  int sortColumn;
  int direction;
  int clicked;
  int newDirection;
  bool ascending;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter,
// which would otherwise be printed as raw bytes.
void PrintTo(const ClickCase& click, std::ostream* out) {
  *out << "sort column " << click.sortColumn << ", direction " << click.direction << ", click " << click.clicked;
}

class HeaderClickTest : public testing::TestWithParam<ClickCase> {
 protected:
  void SetUp() override {
    host_.Skin();
    host_.AddColumns({50, 120});
    host_.AddRows(3, 2);
  }

  // A header takes a click when the button is released, so both messages are sent. Twenty pixels
  // in from the left keeps the point off the dividers, where a press would start a resize: column
  // 1 begins at 50, so the click lands at x 70.
  void ClickColumn(int column) {
    CRect rect;
    header_.GetItemRect(column, &rect);
    const LPARAM point = MAKELPARAM(static_cast<WORD>(rect.left + 20), 5);
    header_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    header_.SendMessage(WM_LBUTTONUP, 0, point);
  }

  SkinListHost host_;
  // This must stay declared after host_, because members are initialised in declaration order and
  // the reference is taken from the host's list.
  CSkinHeaderCtrl& header_ = host_.list.Header();
};

TEST_P(HeaderClickTest, SetsTheSortStateAndAsksTheListToSort) {
  const ClickCase& click = GetParam();
  // The starting state is written straight into the header, so a case such as direction -1 needs
  // no clicks to reach it.
  header_.sortColumn = click.sortColumn;
  header_.sortDirection = click.direction;
  ClickColumn(click.clicked);
  EXPECT_EQ(header_.sortColumn, click.clicked);
  EXPECT_EQ(header_.sortDirection, click.newDirection);
  // ElementsAre with one pair also fails if the click asks for the sort twice.
  EXPECT_THAT(host_.list.sorts, ElementsAre(std::pair(click.clicked, click.ascending)));
}

INSTANTIATE_TEST_SUITE_P(Clicks, HeaderClickTest,
                         testing::Values(ClickCase{0, -1, 1, 1, false},  // a new column: direction 1 first
                                         ClickCase{0, 0, 1, 1, false},   // whatever the old column's direction
                                         ClickCase{1, 1, 1, 0, true},    // the same column turns round
                                         ClickCase{1, 0, 1, 1, false},
                                         ClickCase{1, -1, 1, 0, true}));  // no direction yet becomes 0

// The marks are 8 by 8 at rect.right − 14, vertically centred plus one: 164 points down (ink at its top
// row's left end), 165 up (ink at its bottom row's left end); their red pixels show the header behind.
TEST_F(HeaderClickTest, TheHeaderPaintsTheMarkOfTheDirection) {
  // The first click on column 1 gives direction 1 and the second turns it to 0; the assertion
  // below stops the test if it began from another state.
  ClickColumn(1);
  ClickColumn(1);
  ASSERT_EQ(header_.sortDirection, 0);
  CRect column;
  header_.GetItemRect(1, &column);
  const int left = column.right - 14;
  // The 4 is half the mark's height. In a column 24 pixels high this gives 12 - 4 + 1 = 9 below
  // the column's top, so the two rows probed are 11 and 14.
  const int top = column.top + (column.Height() / 2 - 4) + 1;
  header_.Invalidate();
  header_.UpdateWindow();
  WindowPicture down(header_.m_hWnd);
  EXPECT_EQ(down.Pixel(left, top + 2), kMarkInk);
  EXPECT_EQ(down.Pixel(left, top + 5), kHeaderFace) << "red is transparent";

  // The third click turns the direction back to 1. There is no Invalidate this time, and
  // UpdateWindow paints nothing when no region is invalid, so the click itself must have had the
  // header redrawn.
  ClickColumn(1);
  header_.UpdateWindow();
  WindowPicture up(header_.m_hWnd);
  EXPECT_EQ(up.Pixel(left, top + 5), kMarkInk);
  EXPECT_EQ(up.Pixel(left, top + 2), kHeaderFace);

  CRect first;
  header_.GetItemRect(0, &first);
  EXPECT_NE(up.Pixel(first.right - 14, top + 5), kMarkInk) << "only the sort column has a mark";
}

// ---- Skinning and placing the bars.

TEST(SkinListTest, InitSkinMakesTheBarsBesideTheListAndTurnsOnOwnerDrawing) {
  SkinListHost host;
  host.Skin();
  const CSkinVerticleScrollbar& vertical = host.list.VerticalBar();
  const CSkinHorizontalScrollbar& horizontal = host.list.HorizontalBar();
  ASSERT_NE(vertical.m_hWnd, nullptr);
  ASSERT_NE(horizontal.m_hWnd, nullptr);
  // The bars are siblings of the list, not children, so they can lie outside its rectangle.
  EXPECT_EQ(::GetParent(vertical.m_hWnd), host.parent.m_hWnd);
  EXPECT_EQ(::GetParent(horizontal.m_hWnd), host.parent.m_hWnd);
  EXPECT_EQ(vertical.GetStyle(), 0x50020100u);
  EXPECT_EQ(horizontal.GetStyle(), 0x50020100u);
  EXPECT_EQ(vertical.GetDlgCtrlID(), 0xFFFF);
  EXPECT_EQ(horizontal.GetDlgCtrlID(), 0xA6C0F6);
  EXPECT_EQ(vertical.owner, &host.list);
  EXPECT_EQ(horizontal.owner, &host.list);
  // SkinListHost creates the list with WS_EX_STATICEDGE and without the two list styles checked
  // next, so these lines show that skinning removed the one and added the others.
  EXPECT_EQ(host.list.GetExStyle() & WS_EX_STATICEDGE, 0u);
  EXPECT_EQ(host.list.GetStyle() & (LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS), LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  EXPECT_EQ(host.list.Header().owner, &host.list);
}

struct PlacementCase {
  DWORD language;
  int verticalLeft;
};

void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << "language " << placement.language; }

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

// With the list at 30, 10 and 300 by 150, the vertical bar starts at x 330, or at 30 - 18 = 12 for
// language 1037. It runs from y 10 to 178, past the list's bottom by the 18 pixels of the
// horizontal bar, which spans x 30 to 331.
TEST_P(PlacementTest, TheBarsStandRightOfOrLeftOfAndBelowTheList) {
  SkinListHost host(GetParam().language);
  host.Skin();
  EXPECT_EQ(RectInParent(host.list.VerticalBar()),
            CRect(GetParam().verticalLeft, kListTop, GetParam().verticalLeft + 18, kListTop + kListHeight + 18));
  EXPECT_EQ(RectInParent(host.list.HorizontalBar()),
            CRect(kListLeft, kListTop + kListHeight, kListLeft + kListWidth + 1, kListTop + kListHeight + 18));

  // Only the list is moved here; the bars have to follow from its size change, giving 200 + 1.
  host.list.MoveWindow(kListLeft, kListTop, 200, 100);
  EXPECT_EQ(RectInParent(host.list.HorizontalBar()).Width(), 201) << "placed again when the list is sized";
}

INSTANTIATE_TEST_SUITE_P(Languages, PlacementTest,
                         testing::Values(PlacementCase{1033, kListLeft + kListWidth},
                                         PlacementCase{1037, kListLeft - 18}));

CSize BitmapSize(const CBitmap& bitmap) {
  // Zeroed first, so a call that fills nothing yields 0 by 0 and the comparison fails plainly.
  BITMAP size{};
  bitmap.GetBitmap(&size);
  return CSize(size.bmWidth, size.bmHeight);
}

// The lists take the 24-pixel header set of the program's module, not the taller one of the tree lists.
TEST(SkinListTest, TheProgramsSkinGivesTheHeaderItsLowBitmaps) {
  SkinListHost host;
  host.Skin();
  const CSkinHeaderCtrl& header = host.list.Header();
  EXPECT_EQ(BitmapSize(header.leftEdge), CSize(6, 24));
  EXPECT_EQ(BitmapSize(header.background), CSize(1, 24));
  EXPECT_EQ(BitmapSize(header.rightEdge), CSize(6, 24));
  EXPECT_EQ(BitmapSize(header.separator), CSize(2, 24));
}

// The left edge bitmap has its frame line at its left, the right edge at its right; the right-to-left
// languages put each at the other end.
TEST(SkinListTest, TheRightToLeftLanguagesSwapTheHeadersEdges) {
  for (const DWORD language : {1033u, 1025u, 1037u, 1056u, 1065u}) {
    // A new host for each language, since the constructor sets the language before the list exists
    // and the destructor puts it back.
    SkinListHost host(language);
    host.Skin();
    host.AddColumns({100});
    CSkinHeaderCtrl& header = host.list.Header();
    header.Invalidate();
    header.UpdateWindow();
    const WindowPicture picture(header.m_hWnd);
    const bool mirrored = language != 1033;
    // The edge bitmap is 6 pixels wide, so x 0 and x 5 are its two ends. Comparing truth values
    // checks both that the frame line is at one end and that it is missing from the other.
    EXPECT_EQ(picture.Pixel(0, 5) == kEdgeFrame, !mirrored) << language;
    EXPECT_EQ(picture.Pixel(5, 5) == kEdgeFrame, mirrored) << language;
  }
}

TEST(SkinListTest, AChangedColumnTellsTheOwnerAndCountsInTheTotalWidth) {
  SkinListHost host;
  host.Skin();
  host.AddColumns({50, 60});
  CSkinHeaderCtrl& header = host.list.Header();
  header.columnCount = 2;
  // Inserting the columns may have been counted already, so the count starts afresh; the new total
  // is 50 + 90.
  host.list.columnsChanged = 0;
  host.list.SetColumnWidth(1, 90);
  EXPECT_EQ(host.list.columnsChanged, 1);
  EXPECT_EQ(header.totalWidth, 140);
}

TEST(SkinListTest, TakingTheFocusMakesTheFirstRowFocused) {
  SkinListHost host;
  host.Skin();
  host.AddRows(3);
  // -1 means no row has the focus yet, which ties the 0 found below to SetFocus.
  ASSERT_EQ(host.list.GetNextItem(-1, LVNI_FOCUSED), -1);
  host.list.SetFocus();
  EXPECT_EQ(host.list.GetNextItem(-1, LVNI_FOCUSED), 0);
}

// ---- Rows.

TEST(SkinListTest, RowsAreAsHighAsTwiceTheListFontScaledToTheScreen) {
  SkinListHost host;
  host.AddRows(1);
  CRect plain;
  host.list.GetItemRect(0, &plain, LVIR_BOUNDS);
  EXPECT_EQ(plain.Height(), kListRowHeight);

  host.Skin();
  LOGFONTW font{};
  host.list.GetFont()->GetLogFont(&font);
  CDC* dc = host.list.GetDC();
  // lfHeight is negative when it gives a character height, hence the abs. Multiplying before
  // dividing rounds once: a height of -12 gives 24 at 96 dots per inch and 30 at 120.
  const int expected = 2 * std::abs(font.lfHeight) * dc->GetDeviceCaps(LOGPIXELSY) / 96;
  host.list.ReleaseDC(dc);
  CRect skinned;
  host.list.GetItemRect(0, &skinned, LVIR_BOUNDS);
  EXPECT_EQ(skinned.Height(), expected) << "measured again once the font was given";
}

TEST(SkinListTest, ANewFontHasTheRowsMeasuredAgain) {
  SkinListHost host;
  host.Skin();
  // Drops what Skin recorded. The one entry expected then has the list's unchanged size, 300 by
  // 150, and flags that include SWP_NOMOVE, without which TestList would not have noted it.
  host.list.remeasures.clear();
  CFont font;
  font.CreatePointFont(120, u"Arial");
  host.list.SetFont(&font, TRUE);
  EXPECT_THAT(host.list.remeasures, ElementsAre("300 150 0x216"));
}

TEST(SkinListTest, TheHeadersFirstPaintGivesItItsFontAndHasTheListMeasureAgain) {
  SkinListHost host;
  host.Skin();
  CSkinHeaderCtrl& header = host.list.Header();
  // The font is still pending because nothing has painted the header yet; a paint before this
  // point would break the test.
  ASSERT_TRUE(header.fontPending);
  host.list.remeasures.clear();
  header.Invalidate();
  header.UpdateWindow();
  EXPECT_FALSE(header.fontPending);
  EXPECT_EQ(header.GetFont()->m_hObject, header.windowFont.m_hObject);
  EXPECT_THAT(host.list.remeasures, ElementsAre("300 150 0x216"));
}

TEST(SkinListTest, ASelectedRowsBandReachesTheWindowsRightEdge) {
  SkinListHost host;
  host.Skin();
  host.AddColumns({50, 60});
  host.AddRows(3, 2);
  host.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // The picture shows what has been painted, so the selection must be set before this call.
  host.Paint();
  const WindowPicture picture(host.list.m_hWnd);
  CRect first;
  CRect second;
  host.list.GetItemRect(0, &first, LVIR_BOUNDS);
  host.list.GetItemRect(1, &second, LVIR_BOUNDS);
  ASSERT_LT(second.right, 250) << "the columns end before the edge";
  // The columns end at 50 + 60 = 110, so x 250 and x 299, the last pixel, lie beyond the cells.
  // Row 0 is the unselected comparison.
  EXPECT_EQ(picture.Pixel(250, second.top + 3), kBand);
  EXPECT_EQ(picture.Pixel(kListWidth - 1, second.top + 3), kBand);
  EXPECT_EQ(picture.Pixel(250, first.top + 3), kWhite);
  EXPECT_EQ(picture.Pixel(250, first.bottom - 1), kGrid) << "the grid line runs to the edge too";
}

TEST(SkinListTest, TabGoesToTheParentAndNotToTheList) {
  SkinListHost host;
  host.Skin();
  MSG tab{host.list.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, POINT{}};
  // The method is called directly and nothing dispatches the message afterwards. TRUE means it was
  // dealt with, here by one key press sent to the parent; FALSE leaves the down key to a message
  // loop, so neither window records it.
  EXPECT_TRUE(host.list.PreTranslateMessage(&tab));
  MSG down{host.list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0, 0, POINT{}};
  EXPECT_FALSE(host.list.PreTranslateMessage(&down));
  EXPECT_THAT(host.parent.keysDown, ElementsAre(static_cast<UINT>(VK_TAB)));
  EXPECT_THAT(host.list.keysDown, IsEmpty());
}

}  // namespace
