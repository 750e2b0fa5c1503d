#include "behaviors/VGridRules.h"

#include <optional>

#include <gtest/gtest.h>

#include "hlengine/EventTypes.h"

namespace vgrid_rules {
namespace {

struct ScrollCase {
  View view;
  UINT command;
  int position;
  std::optional<int> first;
};

TEST(VGridRulesTest, ScrollCommandsClampAndRefuseAPartlyEmptyLastPage) {
  const ScrollCase cases[] = {
      {{100, 40, 10}, SCROLL_HOME, 0, 0},
      {{100, 40, 10}, SCROLL_END, 0, 90},
      {{100, 40, 10}, SCROLL_STEP_PLUS, 0, 41},
      {{100, 40, 10}, SCROLL_STEP_MINUS, 0, 39},
      {{100, 40, 10}, SCROLL_PAGE_PLUS, 0, 50},
      {{100, 40, 10}, SCROLL_PAGE_MINUS, 0, 30},
      {{100, 40, 10}, SCROLL_POS, 77, 77},
      {{100, 5, 10}, SCROLL_PAGE_MINUS, 0, 0},
      {{100, 0, 10}, SCROLL_STEP_MINUS, 0, 0},
      // Past the end: refused, not handled.
      {{100, 85, 10}, SCROLL_PAGE_PLUS, 0, std::nullopt},
      {{100, 90, 10}, SCROLL_STEP_PLUS, 0, std::nullopt},
      {{100, 0, 10}, SCROLL_POS, 1000, std::nullopt},
      // Fewer items than the page: the end command does nothing, a page down is refused.
      {{4, 0, 10}, SCROLL_END, 0, 0},
      {{4, 0, 10}, SCROLL_PAGE_PLUS, 0, std::nullopt},
      {{100, 40, 10}, 9, 0, std::nullopt},
      {{100, 40, 10}, SCROLL_STEP_PLUS | SINKING, 0, std::nullopt},
  };
  for (const ScrollCase& c : cases) {
    EXPECT_EQ(Scroll(c.view, c.command, c.position), c.first)
        << "first " << c.view.first << " command " << c.command << " position " << c.position;
  }
}

TEST(VGridRulesTest, AWheelTurnMovesAnItemANotchAndAtLeastOne) {
  EXPECT_EQ(WheelItems(-120), 1);
  EXPECT_EQ(WheelItems(-360), 3);
  EXPECT_EQ(WheelItems(240), -2);
  EXPECT_EQ(WheelItems(30), -1);
  EXPECT_EQ(WheelItems(-30), 1);
}

TEST(VGridRulesTest, PagingFirstMovesCurrentToThePageEdge) {
  // Current inside the page: to its first (or last) item, the window stays.
  EXPECT_EQ(PageUp({100, 40, 10}, 45).current, 40);
  EXPECT_FALSE(PageUp({100, 40, 10}, 45).refresh);
  EXPECT_EQ(PageDown({100, 40, 10}, 45).current, 49);
  // At the edge: the window moves by a page and current with it.
  const Paging up = PageUp({100, 40, 10}, 40);
  EXPECT_EQ(up.first, 30);
  EXPECT_EQ(up.current, 30);
  EXPECT_TRUE(up.refresh);
  const Paging down = PageDown({100, 40, 10}, 49);
  EXPECT_EQ(down.first, 50);
  EXPECT_EQ(down.current, 59);
  EXPECT_EQ(PageDown({100, 85, 10}, 94).first, 90);
  EXPECT_EQ(PageDown({100, 85, 10}, 94).current, 99);
  // Nowhere to go: current goes to the first or the last item.
  EXPECT_EQ(PageUp({100, 0, 10}, 0).current, 0);
  EXPECT_EQ(PageDown({100, 90, 10}, 99).current, 99);
  // A list shorter than the page: Page Down puts current on the last item.
  EXPECT_EQ(PageDown({4, 0, 10}, 0).current, 3);
  EXPECT_EQ(PageDown({4, 0, 10}, 9).first, 0);
  EXPECT_EQ(PageDown({4, 0, 10}, 9).current, 3);
}

TEST(VGridRulesTest, RangeRunsBetweenAnchorAndIndexWithinTheItems) {
  EXPECT_EQ(ItemRange(100, 7, 3).from, 3);
  EXPECT_EQ(ItemRange(100, 7, 3).to, 7);
  EXPECT_EQ(ItemRange(100, 3, 7).from, 3);
  EXPECT_EQ(ItemRange(100, 5, -1).from, 0);
  EXPECT_EQ(ItemRange(5, 9, 2).to, 4);
}

TEST(VGridRulesTest, RemovalKeepsAValidCurrentAndMovesOneThatFellOffTheEnd) {
  // Ten items, three removed: seven remain.
  EXPECT_EQ(Removed({7, 0, 5}, 4, 3).current, 4);
  EXPECT_EQ(Removed({7, 0, 5}, 9, 3).current, 6);
  EXPECT_EQ(Removed({7, 0, 5}, 8, 9).current, 0);
  // No current item stays none.
  EXPECT_EQ(Removed({7, 0, 5}, -1, 3).current, -1);
  // The window moves back when the page would reach past the end, never below 0.
  EXPECT_EQ(Removed({7, 4, 5}, 9, 3).first, 1);
  EXPECT_EQ(Removed({7, 3, 5}, 9, 5).first, 0);
  EXPECT_EQ(Removed({7, 4, 5}, 5, 3).first, 4);
}

}  // namespace
}  // namespace vgrid_rules
