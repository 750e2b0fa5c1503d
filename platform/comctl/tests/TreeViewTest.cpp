/*
 * Drives a tree view through window messages and checks expansion, the order of visible items, hit
 * tests, the caret, sorting, insertion and scrolling. The fixture makes an empty tree of 300 by
 * 200 for each test, and Add fills it with items whose data values serve as their identity. Most
 * orders are checked by walking the tree and comparing those values, while notifications are read
 * from the host's reports. A refusal is set in the host's answers and stays in force until the
 * test clears them.
 */
#include "comctl/TreeView.h"

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ControlTestHost.h"
#include "comctl/ScrollBars.h"
#include "gdi/Images.h"

namespace {

// TVM_GETITEMRECT takes the item in the rectangle's first bytes.
RECT ItemRectRequest(HTREEITEM item) {
  RECT rect{};
  // A handle can be wider than the left member, so its bytes are copied over the start of the
  // rectangle instead of being assigned to a field.
  std::memcpy(static_cast<void*>(&rect), &item, sizeof(item));
  return rect;
}

using comctltest::ControlTestHost;
using comctltest::Report;

class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = host_.MakeControl(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 300, 200});
  }

  // The state doubles as its own mask, so the bits passed are set and the default of 0 sets none.
  HTREEITEM Add(HTREEITEM parent, const char16_t* text, LPARAM data, HTREEITEM after = TVI_LAST, UINT state = 0) {
    TVINSERTSTRUCTW insert{.hParent = parent, .hInsertAfter = after};
    insert.item = TVITEMW{.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE,
                          .state = state,
                          .stateMask = state,
                          .pszText = const_cast<LPWSTR>(text),
                          .lParam = data};
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  // True when the item's expansion changed; a refusal or an item without children gives false.
  bool Expand(HTREEITEM item, UINT action) {
    return SendMessageW(tree_, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)) != 0;
  }

  HTREEITEM Next(HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }

  LPARAM DataOf(HTREEITEM item) {
    TVITEMW get{.mask = TVIF_PARAM, .hItem = item};
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
    return get.lParam;
  }

  // Visible here means not hidden by a collapsed parent. Rows scrolled out of the client are part
  // of the walk too, so it can be longer than a page.
  std::vector<LPARAM> VisibleWalk() {
    std::vector<LPARAM> walk;
    for (HTREEITEM item = Next(nullptr, TVGN_ROOT); item != nullptr; item = Next(item, TVGN_NEXTVISIBLE)) {
      walk.push_back(DataOf(item));
    }
    return walk;
  }

  // FALSE asks for the whole row instead of the label. The request fails for an item under a
  // collapsed parent, and that failure is the answer wanted here.
  bool Shown(HTREEITEM item) {
    RECT rect = ItemRectRequest(item);
    return SendMessageW(tree_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect)) != 0;
  }

  ControlTestHost host_;
  HWND tree_ = nullptr;
};

TEST_F(TreeViewTest, ARefusedExpansionStaysCollapsed) {
  const HTREEITEM parent = Add(TVI_ROOT, u"parent", 1);
  Add(parent, u"child", 2);
  host_.answers[TVN_ITEMEXPANDINGW] = TRUE;
  EXPECT_FALSE(Expand(parent, TVE_EXPAND));
  EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(parent), TVIS_EXPANDED), 0);
  // The refusal stops the sequence after the question, so no TVN_ITEMEXPANDEDW follows.
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW}));

  host_.answers.clear();
  host_.reports.clear();
  EXPECT_TRUE(Expand(parent, TVE_EXPAND));
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
  // In the reports of an expansion the item field holds the action, and the data field tells which
  // item it was.
  EXPECT_EQ(host_.reports[0].item, static_cast<int>(TVE_EXPAND));
  EXPECT_EQ(host_.reports[0].data, 1);
  EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(parent), TVIS_EXPANDED | TVIS_EXPANDEDONCE),
            TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  EXPECT_FALSE(Expand(Next(parent, TVGN_CHILD), TVE_EXPAND));  // nothing under it
}

TEST_F(TreeViewTest, TheVisibleWalkSkipsWhatCollapsedParentsHide) {
  const HTREEITEM a = Add(TVI_ROOT, u"A", 1);
  const HTREEITEM a1 = Add(a, u"a1", 11);
  const HTREEITEM a1x = Add(a1, u"a1x", 111);
  Add(a, u"a2", 12);
  const HTREEITEM b = Add(TVI_ROOT, u"B", 2);
  const HTREEITEM b1 = Add(b, u"b1", 21);
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 2}));
  Expand(a, TVE_EXPAND);
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 11, 12, 2}));
  EXPECT_FALSE(Shown(a1x));
  EXPECT_FALSE(Shown(b1));
  Expand(a1, TVE_EXPAND);
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 11, 111, 12, 2}));
  EXPECT_TRUE(Shown(a1x));
  // Collapsing A hides a1x as well, although a1 itself was expanded and not collapsed again.
  Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 2}));
  EXPECT_EQ(DataOf(Next(nullptr, TVGN_LASTVISIBLE)), 2);
  // The parent relation follows the structure of the tree and works for items that are hidden at
  // the moment.
  EXPECT_EQ(DataOf(Next(a1x, TVGN_PARENT)), 11);
  EXPECT_EQ(Next(a, TVGN_PARENT), nullptr);
  EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 6);
}

// With lines at the root and buttons, indents of 19 and images of 16: "A" has its button in 0..19, its
// image in 19..35 and its label from 35; "a1" is indented to 38, has a state image in 38..54, its image in
// 54..70 and its label from 70.
TEST_F(TreeViewTest, HitTestsNameEveryPartOfARow) {
  HIMAGELIST images = ImageList_Create(16, 16, 0, 1, 1);
  HIMAGELIST states = ImageList_Create(16, 16, 0, 1, 1);
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
  const HTREEITEM a = Add(TVI_ROOT, u"A", 1);
  // The state image's number sits from bit 12 upwards, so this selects image 1. "A" has none, and
  // no room is kept for one in its row.
  const HTREEITEM a1 = Add(a, u"a1", 11, TVI_LAST, 1U << 12);
  Expand(a, TVE_EXPAND);
  struct Case {
    POINT point;
    UINT flags;
    HTREEITEM item;
  };
  // Rows are 16 high, so y 5 is in "A", y 20 in "a1" and y 40 below both. "a1" has no children and
  // so no button: at x 30 it answers with its indent.
  for (const Case& c :
       {Case{{5, 5}, TVHT_ONITEMBUTTON, a}, Case{{25, 5}, TVHT_ONITEMICON, a}, Case{{37, 5}, TVHT_ONITEMLABEL, a},
        Case{{290, 5}, TVHT_ONITEMRIGHT, a}, Case{{5, 20}, TVHT_ONITEMINDENT, a1},
        Case{{30, 20}, TVHT_ONITEMINDENT, a1}, Case{{45, 20}, TVHT_ONITEMSTATEICON, a1},
        Case{{60, 20}, TVHT_ONITEMICON, a1}, Case{{72, 20}, TVHT_ONITEMLABEL, a1}, Case{{5, 40}, TVHT_NOWHERE, nullptr},
        Case{{-1, 5}, TVHT_TOLEFT, nullptr}, Case{{5, -1}, TVHT_ABOVE, nullptr}, Case{{5, 200}, TVHT_BELOW, nullptr},
        Case{{300, 5}, TVHT_TORIGHT, nullptr}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    TVHITTESTINFO test{.pt = c.point};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&test))),
              c.item);
    EXPECT_EQ(test.flags, c.flags);
  }
  RECT label = ItemRectRequest(a1);
  ASSERT_TRUE(SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  EXPECT_EQ(label.left, 70);
  EXPECT_EQ(label.top, kTreeItemHeight);
  // The right edge is the first pixel past the label, so a hit there must already be to the right
  // of it.
  TVHITTESTINFO beyond{.pt = {static_cast<int>(label.right), 20}};
  SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&beyond));
  EXPECT_EQ(beyond.flags, TVHT_ONITEMRIGHT);
  // The test made both lists and destroys them itself.
  ImageList_Destroy(states);
  ImageList_Destroy(images);
}

TEST_F(TreeViewTest, TheCaretMovesByMouseAndKeysWithItsNotifications) {
  const HTREEITEM a = Add(TVI_ROOT, u"A", 1);
  Add(a, u"a1", 11);
  Expand(a, TVE_EXPAND);
  host_.reports.clear();
  // No images are set here, so after two indents of 19 the label of "a1" starts at 38, and x 40 is
  // on it.
  SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 20));
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK}));
  // For a change of the selection the item field holds its cause, mouse or keyboard.
  EXPECT_EQ(host_.reports[1].item, static_cast<int>(TVC_BYMOUSE));
  EXPECT_EQ(host_.reports[1].data, 11);
  EXPECT_TRUE(host_.reports[1].newState & TVIS_SELECTED);

  host_.reports.clear();
  SendMessageW(tree_, WM_KEYDOWN, VK_UP, 0);
  // The parent hears of the key before the caret moves.
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
  EXPECT_EQ(host_.reports[2].item, static_cast<int>(TVC_BYKEYBOARD));
  EXPECT_EQ(host_.reports[2].oldData, 11);
  EXPECT_EQ(DataOf(Next(nullptr, TVGN_CARET)), 1);

  SendMessageW(tree_, WM_KEYDOWN, VK_DOWN, 0);
  Expand(a, TVE_COLLAPSE);  // the caret's row is hidden: the caret goes to the collapsed item
  EXPECT_EQ(DataOf(Next(nullptr, TVGN_CARET)), 1);

  // Set last, because it would also refuse the moves above. Selecting nothing is then refused and
  // the caret stays on "A".
  host_.answers[TVN_SELCHANGINGW] = TRUE;
  EXPECT_FALSE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, 0));
  EXPECT_EQ(DataOf(Next(nullptr, TVGN_CARET)), 1);
}

TEST_F(TreeViewTest, AClickOnTheButtonTogglesTheItem) {
  const HTREEITEM a = Add(TVI_ROOT, u"A", 1);
  Add(a, u"a1", 11);
  // x 5 is within the button of the first row; the second press finds the item expanded and
  // collapses it.
  SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 11}));
  SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1}));
}

// Gives the same answer in both orders: 1 and 2 make 27 % 3 - 1 = -1, 2 and 1 make 21 % 3 - 1 =
// -1, so each claims to come first. A sort that trusts such answers can run past the ends of its
// range.
int Inconsistent(LPARAM first, LPARAM second, LPARAM) { return static_cast<int>((first * 5 + second * 11) % 3) - 1; }
int Descending(LPARAM first, LPARAM second, LPARAM) { return static_cast<int>(second - first); }

TEST_F(TreeViewTest, CallbackSortsStayInBoundsWhateverTheComparatorSays) {
  const HTREEITEM parent = Add(TVI_ROOT, u"parent", 0);
  for (LPARAM data = 1; data <= 40; ++data) {
    Add(parent, u"child", data);
  }
  // The walk below passes over children of a collapsed item, so the parent has to be open.
  Expand(parent, TVE_EXPAND);
  TVSORTCB sort{.hParent = parent, .lpfnCompare = &Inconsistent};
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  const auto walk = VisibleWalk();
  // 40 children and the parent, whose data is 0, make 41 different values; a lost or doubled item
  // would lower the count.
  EXPECT_EQ(std::set<LPARAM>(walk.begin(), walk.end()).size(), 41U);

  sort.lpfnCompare = &Descending;
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  EXPECT_EQ(DataOf(Next(parent, TVGN_CHILD)), 40);
}

TEST_F(TreeViewTest, InsertionPlacesFirstLastAndSorted) {
  Add(TVI_ROOT, u"beta", 2);
  Add(TVI_ROOT, u"Delta", 4);
  Add(TVI_ROOT, u"alpha", 1, TVI_FIRST);
  Add(TVI_ROOT, u"Gamma", 3, TVI_SORT);
  // Gamma goes after Delta and beta, which shows that the comparison ignores case: by plain
  // character codes a capital G would come before the small letters.
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 2, 4, 3}));
  Add(TVI_ROOT, u"charlie", 5, TVI_SORT);
  // The sorted place is found among the items already there, between beta and Delta.
  EXPECT_EQ(VisibleWalk(), (std::vector<LPARAM>{1, 2, 5, 4, 3}));
}

TEST_F(TreeViewTest, TheVerticalBarHasARangeOnlyWhenRowsExceedTheClient) {
  for (LPARAM data = 0; data < 5; ++data) {
    Add(TVI_ROOT, u"item", data);
  }
  SCROLLINFO info{.fMask = SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &info));
  // Five rows take 80 of the 200 pixels, so the bar has nothing to scroll.
  EXPECT_EQ(info.nMax, 0);
  for (LPARAM data = 5; data < 30; ++data) {
    Add(TVI_ROOT, u"item", data);
  }
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 29);
  // 200 / 16 is 12.5 and whole rows count, so the page is 12. The last top row is then 29 - 12 + 1
  // = 18.
  EXPECT_EQ(info.nPage, 12U);
  SendMessageW(tree_, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(DataOf(Next(nullptr, TVGN_FIRSTVISIBLE)), 18);
  EXPECT_EQ(GetScrollPos(tree_, SB_VERT), 18);
}

TEST_F(TreeViewTest, TheWheelScrollsThreeRowsANotchWithinTheRows) {
  for (LPARAM data = 0; data < 30; ++data) {
    Add(TVI_ROOT, u"item", data);
  }
  const auto turn = [&](SHORT notches) {
    // One notch is 120, carried in the high word. The cast to WORD keeps the bits of a negative
    // turn, and negative turns scroll down.
    SendMessageW(tree_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * 120)), 0);
    return DataOf(Next(nullptr, TVGN_FIRSTVISIBLE));
  };
  EXPECT_EQ(turn(-1), 3);
  EXPECT_EQ(turn(-2), 9);
  // 9 + 30 would be 39, which is held at the limit of 18; the last turn is held at 0 in the same
  // way.
  EXPECT_EQ(turn(-10), 18);
  EXPECT_EQ(turn(1), 15);
  EXPECT_EQ(turn(10), 0);
}

}  // namespace
