/*
 * Drives a report-mode list view through window messages and checks its selection, focus,
 * scrolling, geometry, sorting and texts. The fixture puts the list inside a ControlTestHost,
 * whose reports record what the control tells its parent and whose answers let a test refuse a
 * change. MakeList has to come first in a test, since the other helpers send to the window it
 * stores, and it empties the reports so that later checks start from nothing. Some tests clear
 * them again to look at a single action.
 */
#include "comctl/ListView.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ControlTestHost.h"
#include "comctl/Header.h"
#include "comctl/ScrollBars.h"

namespace {

using comctltest::ControlTestHost;
using comctltest::Report;

constexpr int kRow = kListRowHeight;
// A list 300 wide whose rows area holds exactly ten rows under the header.
constexpr RECT kListRect{0, 0, 300, kHeaderHeight + 10 * kRow};

int RowY(int row) { return kHeaderHeight + row * kRow + 3; }

class ListViewTest : public ::testing::Test {
 protected:
  // The default columns take 250 of the 300 pixels, which leaves empty space to the right of the
  // rows for clicks and hit tests that must miss.
  HWND MakeList(DWORD style, int rows, std::initializer_list<int> widths = {100, 150}) {
    list_ = host_.MakeControl(WC_LISTVIEWW, LVS_REPORT | style, kListRect);
    int column = 0;
    for (int width : widths) {
      LVCOLUMNW info{.mask = LVCF_WIDTH | LVCF_TEXT, .cx = width, .pszText = const_cast<LPWSTR>(u"column")};
      SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column++), reinterpret_cast<LPARAM>(&info));
    }
    if (style & LVS_OWNERDATA) {
      // An owner-data list stores no items: it gets a count and asks its parent for the texts.
      SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    } else {
      for (int row = 0; row < rows; ++row) {
        // The item's data is its first row number, which still identifies it after a sort has
        // moved it.
        LVITEMW item{
            .mask = LVIF_TEXT | LVIF_PARAM, .iItem = row, .pszText = const_cast<LPWSTR>(u"item"), .lParam = row};
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
    }
    host_.reports.clear();
    return list_;
  }

  void Click(int row, WPARAM keys = 0) {
    SendMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(10, static_cast<WORD>(RowY(row))));
    SendMessageW(list_, WM_LBUTTONUP, keys, MAKELPARAM(10, static_cast<WORD>(RowY(row))));
  }

  std::vector<int> Selected() {
    std::vector<int> rows;
    // Each search starts after the row found before; -1 starts ahead of row 0 and, as the answer,
    // ends the loop.
    for (int row = -1; (row = static_cast<int>(
                            SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;) {
      rows.push_back(row);
    }
    return rows;
  }

  int Focused() {
    return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  }
  int Top() { return static_cast<int>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0)); }

  std::vector<Report> Changes() {
    std::vector<Report> changes;
    for (const Report& report : host_.reports) {
      if (report.code == LVN_ITEMCHANGED) {
        changes.push_back(report);
      }
    }
    return changes;
  }

  ControlTestHost host_;
  HWND list_ = nullptr;
};

TEST_F(ListViewTest, ClicksSelectWithControlAndShiftAndReportEveryChange) {
  MakeList(0, 20);
  Click(2);
  ASSERT_EQ(Changes().size(), 1U);
  EXPECT_EQ(Changes()[0].item, 2);
  EXPECT_EQ(Changes()[0].newState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(Changes()[0].oldState, 0U);
  EXPECT_EQ(host_.Codes().back(), NM_CLICK);

  host_.reports.clear();
  Click(5, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 5}));
  EXPECT_EQ(Focused(), 5);
  // Row 2 gives up the focus but stays selected, and row 5 gains both states: two rows change, so
  // two reports come.
  ASSERT_EQ(Changes().size(), 2U);
  EXPECT_EQ(Changes()[0].item, 2);  // loses only the focus
  EXPECT_EQ(Changes()[0].newState, LVIS_SELECTED);

  host_.reports.clear();
  Click(7, MK_SHIFT);
  // The range runs from row 5, the last row clicked without Shift, to row 7 and replaces the
  // selection, so row 2 drops out.
  EXPECT_EQ(Selected(), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(Focused(), 7);
  // Changes() builds a new vector at each call, so begin and end must come from one kept copy.
  const auto changes = Changes();
  EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [](const Report& report) {
    return report.item == 2 && (report.oldState & LVIS_SELECTED) && !(report.newState & LVIS_SELECTED);
  }));

  Click(6, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{5, 7}));
  Click(9);
  EXPECT_EQ(Selected(), (std::vector<int>{9}));
  // The columns end at 250, so a press at 280 is beside row 1 and not on it, and clears the
  // selection.
  SendMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(280, static_cast<WORD>(RowY(1))));
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ListViewTest, ARefusedChangeLeavesTheStates) {
  MakeList(0, 5);
  // TRUE refuses the change, so the click alters no row and no LVN_ITEMCHANGED follows.
  host_.answers[LVN_ITEMCHANGING] = TRUE;
  Click(1);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Changes().empty());
}

TEST_F(ListViewTest, SingleSelectionIgnoresControlAndShift) {
  MakeList(LVS_SINGLESEL, 10);
  Click(1);
  Click(4, MK_SHIFT);
  Click(6, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{6}));
}

TEST_F(ListViewTest, KeysMoveTheSelectionAfterTellingTheParent) {
  MakeList(0, 30);
  Click(0);
  host_.reports.clear();
  SendMessageW(list_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(host_.Codes().front(), LVN_KEYDOWN);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
  SendMessageW(list_, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Focused(), 29);
  // Ten rows fit, so bringing row 29 into view at the bottom puts row 20 at the top.
  EXPECT_EQ(Top(), 20);
}

TEST_F(ListViewTest, OwnerDataAsksOnlyForTheRowsItShows) {
  MakeList(LVS_OWNERDATA, 1000, {100});
  // The distance is in pixels, so a hundred row heights move the top by a hundred rows.
  SendMessageW(list_, LVM_SCROLL, 0, 100 * kRow);
  ASSERT_EQ(Top(), 100);
  host_.reports.clear();
  SendMessageW(list_, WM_PAINT, 0, 0);
  ASSERT_FALSE(host_.reports.empty());
  // The hint precedes the requests for texts and names the ten rows on show, so a parent can load
  // them in one go.
  EXPECT_EQ(host_.reports.front().code, LVN_ODCACHEHINT);
  EXPECT_EQ(host_.reports.front().item, 100);
  EXPECT_EQ(host_.reports.front().last, 109);
  std::set<int> asked;
  for (const Report& report : host_.reports) {
    if (report.code == LVN_GETDISPINFOW) {
      asked.insert(report.item);
    }
  }
  // The set is ordered, so checking its two ends is enough to show that no row outside the page
  // was asked for.
  EXPECT_EQ(*asked.begin(), 100);
  EXPECT_EQ(*asked.rbegin(), 109);

  char16_t text[16] = {};
  LVITEMW item{.iSubItem = 0, .pszText = text, .cchTextMax = 16};
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMTEXTW, 503, reinterpret_cast<LPARAM>(&item)), 5);
  EXPECT_EQ(std::u16string(text), u"row 3");
}

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAtCreationAfterMovesAndForANewFont) {
  // Set before the list exists, because the height is already asked for during creation.
  host_.rowHeight = 25;
  MakeList(LVS_OWNERDRAWFIXED, 10, {100});
  EXPECT_GE(host_.measured, 1);
  EXPECT_EQ(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0), 6);
  // Creation may measure more than once, so the later counts are compared with this one.
  const int created = host_.measured;
  host_.rowHeight = 34;
  SendMessageW(list_, WM_SETFONT, 0, FALSE);
  EXPECT_EQ(host_.measured, created + 1);
  EXPECT_EQ(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0), 5);
  // The place and size are those given at creation, yet the call makes the list measure its rows
  // again.
  SetWindowPos(list_, nullptr, 0, 0, kListRect.right, kListRect.bottom, SWP_NOZORDER);
  EXPECT_EQ(host_.measured, created + 2);
  SendMessageW(list_, WM_PAINT, 0, 0);
  EXPECT_EQ(host_.drawn, (std::vector<UINT>{0, 1, 2, 3, 4}));
}

// Both bars show and take their strips of the list: a page of 9 rows, 300 − 17 pixels of the 500 wide columns.
TEST_F(ListViewTest, ScrollingStopsAtTheLimitOfTheBars) {
  MakeList(0, 30, {300, 200});
  // The numbers below depend on this thickness, so another value stops the test here.
  ASSERT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
  SCROLLINFO info{.fMask = SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(list_, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 29);
  EXPECT_EQ(info.nPage, 9U);
  // 29 - 9 + 1 = 21: with row 21 at the top, rows 21 to 29 fill the page.
  EXPECT_EQ(ScrollLimitOf(info), 21);

  SendMessageW(list_, LVM_SCROLL, 0, 5 * kRow);
  EXPECT_EQ(Top(), 5);
  EXPECT_EQ(GetScrollPos(list_, SB_VERT), 5);
  SendMessageW(list_, LVM_SCROLL, 0, 100 * kRow);
  EXPECT_EQ(Top(), 21);

  struct Step {
    WPARAM request;
    int top;
  };
  // Each step starts where the one before left the list: a page down goes from 1 to 1 + 9 = 10, a
  // page up from 20 to 11. The thumb's position travels in the high word.
  for (const Step& step : {Step{SB_TOP, 0}, Step{SB_LINEDOWN, 1}, Step{SB_PAGEDOWN, 10}, Step{SB_BOTTOM, 21},
                           Step{SB_LINEUP, 20}, Step{SB_PAGEUP, 11}, Step{MAKEWPARAM(SB_THUMBTRACK, 12), 12}}) {
    SendMessageW(list_, WM_VSCROLL, step.request, 0);
    EXPECT_EQ(Top(), step.top) << step.request;
  }

  // Of 500 pixels of columns 283 are visible, which leaves 217 to scroll; the request for 1000 is
  // cut to that.
  SendMessageW(list_, LVM_SCROLL, 1000, 0);
  // The left member goes in as the kind of rectangle wanted and comes back as a coordinate.
  RECT row{.left = LVIR_BOUNDS};
  ASSERT_TRUE(SendMessageW(list_, LVM_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&row)));
  EXPECT_EQ(row.left, -217);
  EXPECT_EQ(row.top, kHeaderHeight);
  EXPECT_EQ(GetScrollPos(list_, SB_HORZ), 217);
}

TEST_F(ListViewTest, HitTestsAndRectanglesShareOneGeometry) {
  MakeList(0, 20);
  struct Case {
    POINT point;
    UINT flags;
    int item;
    int subItem;
  };
  // The columns cover 0 to 99 and 100 to 249. A point beyond them or on the header hits no item,
  // and the flags tell such a miss from one outside the client.
  for (const Case& c : {Case{{50, RowY(3)}, LVHT_ONITEMLABEL, 3, 0}, Case{{120, RowY(3)}, LVHT_ONITEMLABEL, 3, 1},
                        Case{{270, RowY(3)}, LVHT_NOWHERE, -1, 0}, Case{{50, 5}, LVHT_NOWHERE, -1, 0},
                        Case{{50, kListRect.bottom}, LVHT_BELOW, -1, 0}, Case{{-1, RowY(0)}, LVHT_TOLEFT, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    LVHITTESTINFO test{.pt = c.point};
    EXPECT_EQ(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&test)), c.item);
    EXPECT_EQ(test.flags, c.flags);
    EXPECT_EQ(test.iSubItem, c.subItem);
  }
  // The top goes in as the number of the subitem, and the left, here 0, as LVIR_BOUNDS.
  RECT cell{.top = 1};
  ASSERT_TRUE(SendMessageW(list_, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&cell)));
  EXPECT_EQ(cell.left, 100);
  EXPECT_EQ(cell.right, 250);
  EXPECT_EQ(cell.top, kHeaderHeight + 3 * kRow);
}

// Gives the same answer in both orders: 0 and 2 make 26 % 3 - 1 = 1, 2 and 0 make 14 % 3 - 1 = 1,
// so each claims to follow the other and no valid order exists.
int InconsistentCompare(LPARAM first, LPARAM second, LPARAM) {
  return static_cast<int>((first * 7 + second * 13) % 3) - 1;
}
int ByThirds(LPARAM first, LPARAM second, LPARAM) { return static_cast<int>(first % 3 - second % 3); }

TEST_F(ListViewTest, CallbackSortsKeepEveryItemWhateverTheComparatorSays) {
  MakeList(0, 50);
  ASSERT_TRUE(SendMessageW(list_, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&InconsistentCompare)));
  // A set drops duplicates, so 50 values from 50 rows mean that no item was lost or doubled.
  std::set<LPARAM> seen;
  for (int row = 0; row < 50; ++row) {
    LVITEMW item{.mask = LVIF_PARAM, .iItem = row};
    SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    seen.insert(item.lParam);
  }
  EXPECT_EQ(seen.size(), 50U);

  ASSERT_TRUE(SendMessageW(list_, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&ByThirds)));
  // The data 0 to 49 holds 17 multiples of three, 0 to 48, hence the bound of the loop; -1 matches
  // no item.
  LPARAM previous = -1;
  for (int row = 0; row < 17; ++row) {  // the multiples of three come first, and keep their order
    LVITEMW item{.mask = LVIF_PARAM, .iItem = row};
    SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam % 3, 0);
    EXPECT_NE(item.lParam, previous);
    previous = item.lParam;
  }
}

TEST_F(ListViewTest, AClickOnTheHeaderBecomesAColumnClick) {
  MakeList(0, 3);
  const auto header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  // 150 lies in the middle of the second column's span, away from the dividers at 100 and 250, so
  // the press is a click and not a resize.
  comctltest::Press(header, 150, 5);
  comctltest::Release(header, 150, 5);
  ASSERT_EQ(host_.Codes(), (std::vector<UINT>{LVN_COLUMNCLICK}));
  EXPECT_EQ(host_.reports[0].subItem, 1);
}

TEST_F(ListViewTest, ItemsKeepTextsOfEverySubitem) {
  MakeList(0, 2);
  LVITEMW set{.iSubItem = 1, .pszText = const_cast<LPWSTR>(u"size")};
  ASSERT_TRUE(SendMessageW(list_, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&set)));
  char16_t text[8] = {};
  LVITEMW get{.iSubItem = 1, .pszText = text, .cchTextMax = 8};
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&get)), 4);
  EXPECT_EQ(std::u16string(text), u"size");
  // Reads the item's own text through the same buffer, to show that setting the subitem left it
  // alone.
  get.iSubItem = 0;
  SendMessageW(list_, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&get));
  EXPECT_EQ(std::u16string(text), u"item");
  ASSERT_TRUE(SendMessageW(list_, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 1);
}

}  // namespace
