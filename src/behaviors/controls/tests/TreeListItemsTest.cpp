// Rows in the tree: insertion and the has-children mark, deletion with the row objects it owns, the walks
// over the tree, sorting by the header's state, and the column operations.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TreeListTesting.h"
#include "win32/Recorders.h"

namespace {

using treelisttest::ListHost;
using treelisttest::TextCanvas;

// Each test builds its own tree in host_ and reads the order back as row names. The watch in the
// host counts destroyed rows over the whole test, so later expectations are running totals.
class TreeListItems : public testing::Test {
 protected:
  // Starts at the root item, which is the first top-level row, and follows siblings, so children
  // are left out and an empty tree gives an empty vector.
  std::vector<std::string> TopLevelNames() {
    std::vector<std::string> names;
    for (HTREEITEM item = host_.list.GetRootItem(); item != nullptr; item = host_.list.GetNextSiblingItem(item)) {
      names.push_back(host_.list.NameOf(item));
    }
    return names;
  }

  // Lists direct children only, in the order the tree holds them.
  std::vector<std::string> ChildNames(HTREEITEM parent) {
    std::vector<std::string> names;
    for (HTREEITEM item = host_.list.GetChildItem(parent); item != nullptr;
         item = host_.list.GetNextSiblingItem(item)) {
      names.push_back(host_.list.NameOf(item));
    }
    return names;
  }

  ListHost host_;
};

TEST_F(TreeListItems, InsertingAChildMarksItsParentAndEachRowKnowsItsItem) {
  const HTREEITEM top = host_.Add({u"top"});
  EXPECT_FALSE(host_.Row(top).hasChildren);
  const HTREEITEM child = host_.Add({u"child"}, top);
  EXPECT_TRUE(host_.Row(top).hasChildren);
  EXPECT_FALSE(host_.Row(child).hasChildren);
  EXPECT_EQ(host_.Row(top).treeItem, top);
  EXPECT_EQ(host_.Row(child).treeItem, child);
  EXPECT_EQ(host_.list.GetItemText(child), CString(u"child"));
  // An item may be inserted with no row object. GetRow then answers null, and inserting below such
  // an item must cope with having no parent row to mark.
  const HTREEITEM bare = host_.list.InsertItem(u"bare", 0, top, TVI_LAST, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(host_.list.GetRow(bare), nullptr);
  EXPECT_EQ(host_.list.InsertItem(u"under a bare item", 0, bare, TVI_FIRST, nullptr) != nullptr, true);
}

TEST_F(TreeListItems, DeletingTheLastChildTakesEmptiedAncestorsUpToTheTopLevel) {
  const HTREEITEM top = host_.Add({u"top"});
  const HTREEITEM middle = host_.Add({u"middle"}, top);
  const HTREEITEM leaf = host_.Add({u"leaf"}, middle);
  host_.Add({u"other"});
  // The leaf is the only child of middle, and middle the only child of top, so the deletion climbs
  // through both: three rows go. A top-level row with no relation to them is untouched.
  host_.list.DeleteItem(leaf, true);
  EXPECT_EQ(host_.watch.destroyed, 3);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"other"})) << "the root and other top-level rows stay";
  host_.list.DeleteItem(host_.list.GetRootItem(), true);
  EXPECT_EQ(host_.list.GetCount(), 0U);
  EXPECT_EQ(host_.watch.destroyed, 4);
}

TEST_F(TreeListItems, DeletingWithoutTheParentOptionOrWithSiblingsLeftKeepsTheParent) {
  const HTREEITEM top = host_.Add({u"top"});
  const HTREEITEM first = host_.Add({u"first"}, top);
  const HTREEITEM second = host_.Add({u"second"}, top);
  // The option is on, but second is still there, so top stays. The next deletion does empty top,
  // yet passes false and so keeps it. A null item is ignored, and the total remains 2.
  host_.list.DeleteItem(first, true);
  EXPECT_EQ(ChildNames(top), (std::vector<std::string>{"second"}));
  host_.list.DeleteItem(second, false);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"top"}));
  EXPECT_EQ(host_.watch.destroyed, 2);
  host_.list.DeleteItem(nullptr, true);
  EXPECT_EQ(host_.watch.destroyed, 2);
}

TEST_F(TreeListItems, DeletingAnItemWithChildrenDeletesTheRowsOfItsSubtree) {
  const HTREEITEM top = host_.Add({u"top"});
  const HTREEITEM middle = host_.Add({u"middle"}, top);
  host_.Add({u"leaf"}, middle);
  host_.Add({u"sibling"}, top);
  // The false concerns parents above the item; the subtree below goes in any case. Top, middle,
  // leaf and sibling make four rows.
  host_.list.DeleteItem(top, false);
  EXPECT_EQ(host_.watch.destroyed, 4);
  EXPECT_EQ(host_.list.GetCount(), 0U);
}

TEST_F(TreeListItems, DeletingEverythingDeletesEachRowOnceWithTheWaitCursorAndRedrawingOff) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // Sets a known cursor so that the check after the deletion can tell that the wait cursor was put
  // back.
  SetCursor(arrow);
  const HTREEITEM top = host_.Add({u"top"});
  host_.Add({u"child"}, top);
  host_.Add({u"second"});
  // Gives the list a selection to remember, which the end of the test needs. The log is cleared
  // after it, so the expected two lines also show that no selection was reported while the rows
  // went.
  host_.list.SelectItem(top);
  host_.list.log.clear();
  EXPECT_TRUE(host_.list.DeleteAllItems());
  EXPECT_EQ(host_.watch.destroyed, 3);
  // The watch takes these samples as each row is destroyed, so three entries mean that the cursor
  // and the suspended redrawing lasted through the whole deletion, and that no row was deleted
  // twice.
  EXPECT_EQ(host_.watch.waitCursorShown, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(host_.watch.redrawSuspended, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{"redraw off", "redraw on"}));
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(host_.list.redrawSuspended, 0);
  EXPECT_EQ(host_.list.GetCount(), 0U);
  // The last selection was forgotten: selecting a new row at the same place is news again.
  const HTREEITEM again = host_.Add({u"again"});
  host_.list.SelectItem(again);
  EXPECT_EQ(host_.list.log.back(), "selected again");
}

TEST_F(TreeListItems, DestroyingTheWindowDeletesTheRowsAndTheHeader) {
  host_.AddHeader({100});
  const HTREEITEM top = host_.Add({u"top"});
  host_.Add({u"child"}, top);
  // The rows belong to the list and must go with its window, while the list object itself lives on
  // in the host.
  host_.list.DestroyWindow();
  EXPECT_EQ(host_.watch.destroyed, 2);
  EXPECT_EQ(host_.list.Header().m_hWnd, nullptr);
}

TEST_F(TreeListItems, AListObjectGoingAwayWithItsWindowDeletesTheRows) {
  // A separate watch, since this row is in a second list. It is declared before the list because
  // the row reports to it on destruction and must not outlive it.
  treelisttest::TestRow::Watch watch;
  auto list = std::make_unique<CSkinTreeListCtrl>();
  ASSERT_TRUE(list->Create(treelisttest::kTreeStyle, CRect(0, 0, 100, 100), &host_.parent, 7));
  list->InsertItem(u"row", 0, TVI_ROOT, TVI_LAST, new treelisttest::TestRow({u"row"}, -1, &watch));
  // The window still exists here, so destroying the object has to take care of the rows as well.
  list.reset();
  EXPECT_EQ(watch.destroyed, 1);
}

TEST_F(TreeListItems, ReleasingRowsLeavesTheItems) {
  const HTREEITEM top = host_.Add({u"top"});
  const HTREEITEM child = host_.Add({u"child"}, top);
  // Starting from the root item reaches the child too. The item data is set to 0 along with the
  // deletion, so destroying the items later finds no row to delete a second time.
  host_.list.ReleaseItemData(host_.list.GetRootItem());
  EXPECT_EQ(host_.watch.destroyed, 2);
  EXPECT_EQ(host_.list.GetCount(), 2U);
  EXPECT_EQ(host_.list.GetItemData(child), 0U);
}

TEST_F(TreeListItems, CollectingWalksDepthFirstInPreOrder) {
  const HTREEITEM a = host_.Add({u"a"});
  const HTREEITEM a1 = host_.Add({u"a1"}, a);
  host_.Add({u"a1x"}, a1);
  host_.Add({u"a2"}, a);
  host_.Add({u"b"});
  std::vector<HTREEITEM> items;
  // A row comes before its children, and its whole subtree before its next sibling. Starting from
  // the root item also takes in its siblings, which is how b gets into the list.
  host_.list.CollectItems(items, host_.list.GetRootItem());
  std::vector<std::string> names;
  for (HTREEITEM item : items) {
    names.push_back(host_.list.NameOf(item));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "a1x", "a2", "b"}));
}

TEST_F(TreeListItems, FindingByTextLooksAtDirectChildrenIgnoringCase) {
  const HTREEITEM firefox = host_.Add({u"Firefox.exe"});
  const HTREEITEM child = host_.Add({u"plugin.exe"}, firefox);
  // The depth is passed by reference and says how many levels may be searched: 1 covers the
  // children of the start item, where null stands for the top level. A descent lowers the caller's
  // variable, so it has to be set again before another search.
  int depth = 1;
  EXPECT_EQ(host_.list.FindItemByText(u"FIREFOX.EXE", depth, nullptr), firefox);
  EXPECT_EQ(host_.list.FindItemByText(u"plugin.exe", depth, nullptr), nullptr) << "a grandchild of the root";
  EXPECT_EQ(host_.list.FindItemByText(u"PLUGIN.exe", depth, firefox), child);
  EXPECT_EQ(host_.list.FindItemByText(u"missing", depth, nullptr), nullptr);
  depth = 2;
  EXPECT_EQ(host_.list.FindItemByText(u"plugin.exe", depth, nullptr), child);
  EXPECT_EQ(depth, 1) << "each descent uses up one level";
}

TEST_F(TreeListItems, SortingReordersTopLevelRowsByTheHeadersColumnAndDirection) {
  struct Case {
    int direction;
    std::vector<std::string> order;
  };
  const HTREEITEM b = host_.Add({u"b", u"2"});
  host_.Add({u"z"}, b);
  host_.Add({u"y"}, b);
  host_.Add({u"a", u"10"});
  host_.Add({u"c", u""});
  // Column 1 holds "2" for b, "10" for a and an empty text for c. Direction 0 puts "10" before
  // "2", directions 1 and -1 put it after, and the empty text is last in all three.
  host_.list.Header().sortColumn = 1;
  for (const Case& test : {Case{0, {"a", "b", "c"}}, Case{1, {"b", "a", "c"}}, Case{-1, {"b", "a", "c"}}}) {
    host_.list.Header().sortDirection = test.direction;
    EXPECT_TRUE(host_.list.SortItems(5, TRUE)) << "the arguments are not used";
    EXPECT_EQ(TopLevelNames(), test.order) << test.direction;
    // The children of b were added as z, then y, and stay that way because sorting rearranges the
    // top level alone.
    EXPECT_EQ(ChildNames(b), (std::vector<std::string>{"z", "y"}));
  }
}

TEST_F(TreeListItems, SortingMixedNumbersAndTextsEndsInOneOrder) {
  // Numbers against texts make no consistent order; the sort still keeps every row and gives the same
  // answer from the same start.
  const std::vector<std::u16string> texts{u"10", u"b", u"9", u"", u"a10", u"007", u"A", u"99999999999999999999",
                                          u"",   u"3x"};
  std::vector<std::string> first;
  for (int round = 0; round < 2; ++round) {
    // The outcome may depend on the order before sorting, so the second round refills the list
    // from the same sequence instead of sorting the sorted rows again.
    host_.list.DeleteAllItems();
    for (const std::u16string& text : texts) {
      host_.Add({text});
    }
    host_.list.Header().sortColumn = 0;
    host_.list.Header().sortDirection = 0;
    ASSERT_TRUE(host_.list.SortItems(0, TRUE));
    std::vector<std::string> names = TopLevelNames();
    // An assertion and not an expectation, because the lines below index the last two of the ten
    // names. The texts include two empty ones and a number too large for 64 bits.
    ASSERT_EQ(names.size(), texts.size());
    EXPECT_EQ(names[8], "");
    EXPECT_EQ(names[9], "") << "empty texts last";
    if (round == 0) {
      first = names;
    } else {
      EXPECT_EQ(names, first);
    }
  }
}

TEST_F(TreeListItems, HidingAColumnRemembersItsWidthAndShowingGivesItBack) {
  host_.AddHeader({100, 80});
  CSkinHeaderCtrl& header = host_.list.Header();
  // Hiding sets the width to 0 after storing the 80, and showing reads it back from the entry with
  // the column's index.
  host_.list.HideColumn(1, true);
  EXPECT_EQ(header.GetColumnWidth(1), 0);
  ASSERT_EQ(header.savedWidths.size(), 2U);
  EXPECT_EQ(header.savedWidths[1], 80);
  host_.list.HideColumn(1, false);
  EXPECT_EQ(header.GetColumnWidth(1), 80);
  // With no entries left, showing column 0 must neither read past the end nor set a width, so it
  // keeps its 100.
  header.savedWidths.clear();
  host_.list.HideColumn(0, false);
  EXPECT_EQ(header.GetColumnWidth(0), 100) << "nothing remembered: nothing happens";
}

TEST_F(TreeListItems, TheHeaderTotalsItsCountedColumns) {
  host_.AddHeader({100, 80, 60});
  CSkinHeaderCtrl& header = host_.list.Header();
  EXPECT_EQ(header.totalWidth, 240);
  // Changing the count does not by itself change the total, so ComputeTotalWidth is called: 100 +
  // 80 = 180, without the third column's 60.
  header.columnCount = 2;
  header.ComputeTotalWidth();
  EXPECT_EQ(header.totalWidth, 180);
  EXPECT_EQ(header.GetColumnWidth(7), 0);
  EXPECT_EQ(header.owner, &host_.list);
  EXPECT_NE(header.leftEdge.m_hObject, nullptr) << "the skin the list loaded for its header";
  EXPECT_NE(header.sortMarkDirection0.m_hObject, nullptr);
  // A header object without a window answers 0, the same as for a column that does not exist.
  CSkinHeaderCtrl windowless;
  EXPECT_EQ(windowless.GetColumnWidth(0), 0);
}

TEST_F(TreeListItems, AColumnWidthIsTheWidestLineOfTheRowsTextPlus24) {
  TextCanvas canvas(10, 10);
  const HTREEITEM item = host_.Add({u"name", u"abc\nabcdefgh"});
  // The second line decides: 8 characters at 6 pixels plus 24 is 72, where "abc" would give 42.
  // Without a text or a row the result is 0, so the 24 is not added to nothing.
  EXPECT_EQ(host_.list.GetItemColumnWidth(item, 1, &canvas.dc), 8 * 6 + 24);
  EXPECT_EQ(host_.list.GetItemColumnWidth(item, 2, &canvas.dc), 0) << "no text";
  const HTREEITEM bare = host_.list.InsertItem(u"bare", 0, TVI_ROOT, TVI_LAST, nullptr);
  EXPECT_EQ(host_.list.GetItemColumnWidth(bare, 0, &canvas.dc), 0) << "no row";
}

}  // namespace
