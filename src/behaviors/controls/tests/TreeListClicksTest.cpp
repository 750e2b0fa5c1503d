// Mouse clicks: a click on a row's label selects it without the tree's own handling, a click on an
// expand glyph (where the content is painted, shifted by the horizontal offset) toggles the row and
// tells the hooks, and the selection hook hears of each new selection once.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TreeListTesting.h"

namespace {

using treelisttest::ListHost;

void Click(CWnd& window, UINT message, int x, int y) { window.SendMessage(message, 0, MAKELPARAM(x, y)); }

class TreeListClicks : public testing::Test {
 protected:
  TreeListClicks() {
    top_ = host_.Add({u"top"});
    child_ = host_.Add({u"child"}, top_);
    host_.Add({u"leaf"}, child_);
    second_ = host_.Add({u"second"});
    host_.list.Expand(top_, TVE_EXPAND);
    host_.list.log.clear();
  }

  bool Expanded(HTREEITEM item) { return (host_.list.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
  bool ParentHeard(UINT code) {
    const auto& codes = host_.parent.codes;
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }

  ListHost host_;
  HTREEITEM top_;
  HTREEITEM child_;
  HTREEITEM second_;
};

TEST_F(TreeListClicks, ALeftClickOnALabelSelectsAndFocusesWithoutTheTreesOwnHandling) {
  host_.parent.SetFocus();
  Click(host_.list, WM_LBUTTONDOWN, 40, 24 + 12);
  EXPECT_EQ(host_.list.GetSelectedItem(), child_);
  EXPECT_EQ(CWnd::GetFocus(), &host_.list);
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{"selected child"}));
  EXPECT_FALSE(ParentHeard(NM_CLICK));
}

TEST_F(TreeListClicks, ALeftClickOnTheGlyphTogglesThenTellsTheHooks) {
  host_.list.SelectItem(second_);
  host_.list.log.clear();
  Click(host_.list, WM_LBUTTONDOWN, 10, 12);
  EXPECT_FALSE(Expanded(top_));
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{"toggled top", "selected second"}));
  EXPECT_FALSE(ParentHeard(NM_CLICK));
}

TEST_F(TreeListClicks, TheGlyphIsFoundWhereTheOffsetPaintedIt) {
  // The child's glyph is painted from 23 in the tree's coordinates, from 13 on the screen when shifted by
  // 10: a click at 24 is at 34 in the tree, on the child's expand button.
  host_.list.horizontalOffset = -10;
  Click(host_.list, WM_LBUTTONDOWN, 24, 24 + 12);
  EXPECT_TRUE(Expanded(child_));
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{"toggled child", "selected none"}));
}

TEST_F(TreeListClicks, AClickOffTheGlyphOnceShiftedIsTheTreesOwn) {
  // At 35 on the screen the button is under the click but the shifted point (45) is on the label.
  host_.list.horizontalOffset = -10;
  Click(host_.list, WM_LBUTTONDOWN, 35, 24 + 12);
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{}));
  EXPECT_TRUE(ParentHeard(NM_CLICK));
}

TEST_F(TreeListClicks, BeyondTheFirstColumnTheTreeHandlesTheClick) {
  host_.AddHeader({10, 100});
  Click(host_.list, WM_LBUTTONDOWN, 12, 12);
  EXPECT_FALSE(Expanded(top_)) << "the tree's own button handling";
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{})) << "without the hooks";
  EXPECT_TRUE(ParentHeard(NM_CLICK));
}

TEST_F(TreeListClicks, ARightClickOnALabelSelectsAndOnEmptySpaceKeepsTheSelection) {
  Click(host_.list, WM_RBUTTONDOWN, 40, 24 + 12);
  EXPECT_EQ(host_.list.GetSelectedItem(), child_);
  EXPECT_FALSE(ParentHeard(NM_RCLICK));
  Click(host_.list, WM_RBUTTONDOWN, 40, 110);
  EXPECT_EQ(host_.list.GetSelectedItem(), child_);
  EXPECT_TRUE(ParentHeard(NM_RCLICK));
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{"selected child"}));
}

TEST_F(TreeListClicks, TheSelectionHookHearsOnlyOfANewItem) {
  NMTREEVIEWW change{};
  change.hdr = NMHDR{.hwndFrom = host_.list.m_hWnd, .idFrom = treelisttest::kTreeId, .code = TVN_SELCHANGEDW};
  change.itemNew.hItem = second_;
  for (int times = 0; times < 2; ++times) {
    host_.parent.SendMessage(WM_NOTIFY, treelisttest::kTreeId, reinterpret_cast<LPARAM>(&change));
  }
  host_.list.SelectItem(top_);
  EXPECT_EQ(host_.list.log, (std::vector<std::string>{"selected second", "selected top"}));
  EXPECT_FALSE(ParentHeard(TVN_SELCHANGEDW)) << "the list took its notification";
}

}  // namespace
