// The control objects over the native controls, and reflection: what a control reports to its parent is
// offered to the control's own object first.

#include <gtest/gtest.h>

#include "mfc/Mfc.h"

namespace {

// Logs the notifications that get through to the parent, so an entry missing here means the
// control's own object took it.
class ParentWindow : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  afx_msg void OnItemChanged(NMHDR*, LRESULT*) { log.push_back("parent changed"); }
  afx_msg void OnItemClick(NMHDR*, LRESULT*) { log.push_back("parent click"); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWindow, CWnd)
ON_NOTIFY(HDN_ITEMCHANGEDW, 7, OnItemChanged)
ON_NOTIFY(HDN_ITEMCLICKW, 7, OnItemClick)
END_MESSAGE_MAP()

class ReflectingHeader : public CHeaderCtrl {
 public:
  std::vector<std::string> log;

  // This hook sees a reflected message before the object's map does, so "child notify" is logged
  // ahead of the handler's entry. Going on to the base call is what leads to the ON_NOTIFY_REFLECT
  // handler.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == HDN_ITEMCHANGEDW) {
      log.push_back("child notify");
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, result);
  }

 protected:
  afx_msg void OnChanged(NMHDR* header, LRESULT*) {
    log.push_back("reflected width " + std::to_string(reinterpret_cast<NMHEADERW*>(header)->pitem->cxy));
  }

  DECLARE_MESSAGE_MAP()
};

// A plain reflect entry counts as handled, so the parent does not get this notification. The
// header has no entry for clicks, and those go on to the parent.
BEGIN_MESSAGE_MAP(ReflectingHeader, CHeaderCtrl)
ON_NOTIFY_REFLECT(HDN_ITEMCHANGEDW, OnChanged)
END_MESSAGE_MAP()

class ControlWrappers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr)); }

  ParentWindow parent_;
};

TEST_F(ControlWrappers, AReflectedNotificationIsTheControlsAndOthersReachTheParent) {
  ReflectingHeader header;
  // The id 7 is the one in the parent's map, so the parent would log the change if the control had
  // not taken it.
  ASSERT_TRUE(header.Create(WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 300, 20), &parent_, 7));
  HDITEMW item{.mask = HDI_WIDTH, .cxy = 100};
  ASSERT_EQ(header.InsertItem(0, &item), 0);
  item.cxy = 120;
  // Changing the width from 100 to 120 sends the one change notification; the insertion before it
  // logged none.
  ASSERT_TRUE(header.SetItem(0, &item));
  // Pressing and releasing at x = 50, inside the item that is 120 wide, makes a click.
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
  header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
  EXPECT_EQ(header.log, (std::vector<std::string>{"child notify", "reflected width 120"}));
  EXPECT_EQ(parent_.log, (std::vector<std::string>{"parent click"}));
}

// Supplies its own row height and records which rows it is asked to draw, both through messages
// the list sends to its parent.
class OwnerDrawnList : public CListCtrl {
 public:
  int measured = 0;
  std::vector<UINT> drawn;

  void DrawItem(LPDRAWITEMSTRUCT draw) override { drawn.push_back(draw->itemID); }

 protected:
  afx_msg void MeasureItem(LPMEASUREITEMSTRUCT measure) {
    ++measured;
    measure->itemHeight = 40;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerDrawnList, CListCtrl)
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

TEST_F(ControlWrappers, AnOwnerDrawnListMeasuresAndDrawsThroughItsOwnObject) {
  OwnerDrawnList list;
  // The height leaves 20 pixels for the header and room for three rows of 40.
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 20 + 3 * 40), &parent_, 8));
  // The height is asked for while the list is being created, so the object must already be
  // attached by then.
  EXPECT_GE(list.measured, 1);
  list.InsertColumn(0, u"name", LVCFMT_LEFT, 100);
  for (int row = 0; row < 5; ++row) {
    list.InsertItem(row, u"row");
  }
  EXPECT_EQ(list.GetCountPerPage(), 3);
  list.SendMessage(WM_PAINT);
  // Of the five rows, the three that fit are drawn.
  EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1, 2}));
  // The last top row is 5 - 3 = 2, which still fills the page.
  EXPECT_EQ(list.GetScrollLimit(SB_VERT), 2);
  // Scroll takes pixels: 200 would be five rows, but the move stops at the limit of 2.
  list.Scroll(CSize(0, 40 * 5));
  EXPECT_EQ(list.GetTopIndex(), 2);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), list.GetScrollLimit(SB_VERT));
}

TEST_F(ControlWrappers, ListAndTreeObjectsKeepTextsDataAndStates) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent_, 9));
  list.InsertColumn(0, u"name", LVCFMT_LEFT, 100);
  list.InsertColumn(1, u"size", LVCFMT_RIGHT, 60);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
  ASSERT_EQ(list.InsertItem(0, u"a.txt"), 0);
  list.SetItemText(0, 1, u"12");
  list.SetItemData(0, 77);
  // The second argument gives the new state bits and the third says which bits may change.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetItemText(0, 1), CString(u"12"));
  EXPECT_EQ(list.GetItemData(0), 77U);
  // Starting from -1 includes row 0 in the search.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);

  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &parent_, 10));
  const HTREEITEM root = tree.InsertItem(u"Computer");
  const HTREEITEM drive = tree.InsertItem(u"C:\\", root);
  tree.SetItemData(drive, 3);
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_TRUE(tree.SelectItem(drive));
  EXPECT_EQ(tree.GetSelectedItem(), drive);
  EXPECT_EQ(tree.GetItemText(drive), CString(u"C:\\"));
  EXPECT_EQ(tree.GetItemData(drive), 3U);
  EXPECT_EQ(tree.GetParentItem(drive), root);
  UINT flags = 0;
  // The point lies in the first row, which belongs to the root.
  EXPECT_EQ(tree.HitTest(CPoint(1, 1), &flags), root);
}

TEST_F(ControlWrappers, AScrollBarObjectAnswersItsLimit) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 200), &parent_, 11));
  SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE, .nMin = 0, .nMax = 99, .nPage = 10};
  ASSERT_TRUE(bar.SetScrollInfo(&info));
  // The limit keeps a whole page in view: 99 - 10 + 1 = 90. Setting position 95 below is therefore
  // cut to 90.
  EXPECT_EQ(bar.GetScrollLimit(), 90);
  bar.SetScrollPos(95);
  EXPECT_EQ(bar.GetScrollPos(), 90);
}

class OwnerDrawnButton : public CButton {
 public:
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT draw) override { states.push_back(draw->itemState); }
};

TEST_F(ControlWrappers, ButtonEditAndComboObjectsReachTheirControls) {
  OwnerDrawnButton button;
  ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 80, 20), &parent_, 12));
  // The pressed state is set before painting, so the one recorded drawing carries ODS_SELECTED.
  // The state change alone records no drawing.
  button.SetState(TRUE);
  button.SendMessage(WM_PAINT);
  EXPECT_EQ(button.states, (std::vector<UINT>{ODS_SELECTED}));

  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 30, 120, 50), &parent_, 13));
  edit.SetLimitText(4);
  // The limit also holds for inserted text, so the last two of the six characters are dropped.
  edit.ReplaceSel(u"abcdef");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"abcd"));
  int start = -1;
  int end = -1;
  // The end position is exclusive, so 1 to 3 selects "bc". The variables start at -1 so that a
  // call that wrote nothing would show.
  edit.SetSel(1, 3);
  edit.GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);

  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 60, 120, 80), &parent_, 14));
  combo.AddString(u"first");
  combo.AddString(u"second");
  // Indexes start at 0, so 1 picks the second string.
  combo.SetCurSel(1);
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_EQ(text, CString(u"second"));
}

}  // namespace
