/*
 * Drives a grid that keeps its items in a list and shows them through a small set of row elements,
 * about as many as fit in the view. Scrolling moves the first shown item and refills the same
 * elements, so the item behind a row is First() plus the row's position. Checked and current
 * states belong to items and outlive scrolling. Tests load the page, fill GetRows(), and send the
 * layout event, which makes the grid work out its page and fill the rows.
 */
#include "behaviors/ZmBehav_V_Grid.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "GridTesting.h"
#include "crt/Format.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/TestInput.h"
#include "hlrender/Geometry.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VGridTest : public ::testing::Test {
 protected:
  // Loads the page with `count` items "item 0", "item 1", ... and lays it out.
  void Show(int count) {
    // The order matters: the page brings the elements, Fill the items, and the layout then matches
    // rows to items.
    host_.Load(kVirtualGridPage);
    Fill(count);
    Layout();
  }
  void Fill(int count) {
    // Changes the list alone. The rows go on showing what they had until Layout is called.
    grid_.GetRows().clear();
    for (int i = 0; i < count; ++i) {
      grid_.GetRows().push_back(std::make_unique<CVGridRow>(
          std::vector<std::u16string>{crt::FormatW(u"item %d", i), crt::FormatW(u"%d", i)}));
    }
  }
  void Layout() { View().send_event(kLayoutEvent); }
  element View() const { return element(host_.Find(u"#view")); }
  element Grid() const { return element(host_.Find(u"#grid")); }
  // Child 0 is the header row, so position 0 on the page is child 1.
  element Row(int position) const { return Grid().child(static_cast<UINT>(1 + position)); }
  std::u16string Shown(int position) const { return Row(position).child(0).text(); }
  UINT DataRowElements() const { return Grid().children_count() - 1; }
  std::vector<int> CheckedItems() {
    std::vector<int> checked;
    for (size_t i = 0; i < grid_.GetRows().size(); ++i) {
      // Reads the flag on the items, not the state of the row elements, so checked items outside
      // the page are found too.
      if (grid_.GetRows()[i]->checked) {
        checked.push_back(static_cast<int>(i));
      }
    }
    return checked;
  }
  SCROLLBAR_VALUE_PARAMS Bar() const {
    SCROLLBAR_VALUE_PARAMS values;
    values.methodID = SCROLL_BAR_GET_VALUE;
    // The call fills in the structure it is given; the method id selects reading rather than
    // setting.
    element(host_.Find(u"#bar")).call_behavior_method(&values);
    return values;
  }
  std::u16string BarDisplay() const {
    const char16_t* display = element(host_.Find(u"#bar")).get_style_attribute("display");
    return display ? display : u"";
  }
  BOOL Scroll(UINT command, int position = 0) {
    return grid_.on_scroll(View(), host_.Find(u"#bar"), command, position, TRUE);
  }
  // A turn of the wheel over the third row, as the window receives it.
  void Wheel(int delta) {
    RECT box{};
    // WM_MOUSEWHEEL carries screen coordinates, so the row's place in the view is converted before
    // it is packed into the message.
    HTMLayoutGetElementLocation(Row(2), &box, VIEW_RELATIVE | BORDER_BOX);
    POINT screen{box.left + 2, (box.top + box.bottom) / 2};
    ClientToScreen(host_.Hwnd(), &screen);
    BOOL handled = FALSE;
    // A negative delta is cut to its low 16 bits, which the receiver reads back as a signed value,
    // so -240 survives the trip.
    HTMLayoutProcND(host_.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                    MAKELPARAM(screen.x, screen.y), &handled);
  }
  void Key(UINT code, UINT keys = 0) {
    hlengine::testing::Focus(Grid());
    hlengine::testing::KeyPress(host_.Hwnd(), code, keys);
  }

  // host_ comes last and is destroyed first, so the page goes while the grid and its items still
  // exist.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  UiValueApp app_;
  ZmBehav_V_Grid grid_;
  BehaviorTestHost host_;
};

TEST_F(VGridTest, PageComesFromTheViewTheHeaderAndTheRowPitch) {
  Show(100);
  EXPECT_EQ(grid_.Page(), 10);
  EXPECT_EQ(DataRowElements(), 10U);
  EXPECT_EQ(Shown(0), u"item 0");
  EXPECT_EQ(Shown(9), u"item 9");
  // The row element and GetRowData lead to the very object the list owns, not to a copy of it.
  EXPECT_EQ(GetElementObject(Row(3)), grid_.GetRows()[3].get());
  EXPECT_EQ(grid_.GetRowData(Row(3)), grid_.GetRows()[3].get());
  EXPECT_EQ(static_cast<HELEMENT>(grid_.GetRowElement(Grid(), 9)), static_cast<HELEMENT>(Row(9)));
  // The ten rows have positions 0 to 9, so 10 yields an invalid element rather than the last row.
  EXPECT_FALSE(grid_.GetRowElement(Grid(), 10).is_valid());
  Scroll(SCROLL_POS, 5);
  // After scrolling to 5 the top row stands for item 5. The header row stands for no item and
  // gives null.
  EXPECT_EQ(grid_.GetRowData(Row(0)), grid_.GetRows()[5].get());
  EXPECT_EQ(grid_.GetRowData(Grid().child(0)), nullptr);
}

TEST_F(VGridTest, RowsFollowTheViewAndOneAlwaysStays) {
  Show(100);
  View().set_style_attribute("height", u"101px");
  Layout();
  EXPECT_EQ(grid_.Page(), 4);
  EXPECT_EQ(DataRowElements(), 4U);
  View().set_style_attribute("height", u"25px");
  Layout();
  // Not a single whole row fits into 25 pixels, so the page is 0, yet one row element is kept.
  EXPECT_EQ(grid_.Page(), 0);
  EXPECT_EQ(DataRowElements(), 1U);
  View().set_style_attribute("height", u"221px");
  Layout();
  // Growing the view again creates the missing rows and fills them, down to item 9 at the bottom.
  EXPECT_EQ(DataRowElements(), 10U);
  EXPECT_EQ(Shown(9), u"item 9");
}

TEST_F(VGridTest, ScrollBarShowsFirstCountAndPage) {
  Show(100);
  ASSERT_EQ(Scroll(SCROLL_POS, 30), TRUE);
  const SCROLLBAR_VALUE_PARAMS bar = Bar();
  EXPECT_EQ(bar.value, 30);
  EXPECT_EQ(bar.min_value, 0);
  // The maximum is the number of items, not the last possible first item, which would be 90 with a
  // page of 10.
  EXPECT_EQ(bar.max_value, 100);
  EXPECT_EQ(bar.page_value, 10);
  EXPECT_EQ(BarDisplay(), u"block");
  EXPECT_EQ(Shown(0), u"item 30");
}

TEST_F(VGridTest, AShortListHidesTheBarAndLeavesRowsPastTheEndEmpty) {
  Show(4);
  EXPECT_EQ(BarDisplay(), u"none");
  // A row that shows no item has no p attribute. With four items, position 3 is the last that has
  // one.
  EXPECT_EQ(Row(4).get_attribute("p"), nullptr);
  EXPECT_NE(Row(3).get_attribute("p"), nullptr);
  EXPECT_EQ(Scroll(SCROLL_END), TRUE);
  // Four items less a page of ten would be negative; the first item is held at 0.
  EXPECT_EQ(grid_.First(), 0);
  Key(VK_END);
  EXPECT_EQ(grid_.First(), 0);
  Key(VK_NEXT);
  // Page down stops at the last item, 3, and not at the bottom row of the page, 9.
  EXPECT_EQ(grid_.Current(), 3);
}

TEST_F(VGridTest, ScrollingThroughTenThousandItemsReusesTheSameRowElements) {
  Show(10000);
  std::vector<HELEMENT> before;
  for (int i = 0; i < 10; ++i) {
    // The handles are kept to show later that scrolling refilled these elements and did not
    // replace them.
    before.push_back(Row(i));
  }
  // Pages, steps and jumps all the way down (the benchmark pages through every item).
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Scroll(i % 2 == 0 ? SCROLL_PAGE_PLUS : SCROLL_STEP_PLUS), TRUE);
  }
  // Jumps 97 items further on each turn and ends with the first jump that is not handled.
  for (int position = grid_.First(); Scroll(SCROLL_POS, position) == TRUE; position += 97) {
  }
  EXPECT_EQ(Scroll(SCROLL_END), TRUE);
  // 10000 items less a page of 10, so the last page is full.
  EXPECT_EQ(grid_.First(), 9990);
  // At the end there is nowhere left to go and the scroll is reported as not handled.
  EXPECT_EQ(Scroll(SCROLL_PAGE_PLUS), FALSE);
  EXPECT_EQ(Scroll(SCROLL_STEP_PLUS), FALSE);
  EXPECT_EQ(Shown(9), u"item 9999");
  ASSERT_EQ(DataRowElements(), 10U);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(static_cast<HELEMENT>(Row(i)), before[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(Scroll(SCROLL_HOME), TRUE);
  EXPECT_EQ(Shown(0), u"item 0");
}

TEST_F(VGridTest, HorizontalScrollsAreNotHandled) {
  Show(100);
  // The last argument says whether the scroll is vertical; with FALSE the grid leaves the event
  // alone.
  EXPECT_EQ(grid_.on_scroll(View(), View(), SCROLL_STEP_PLUS, 0, FALSE), FALSE);
}

TEST_F(VGridTest, TheWheelScrollsAnItemANotchAndStopsAtTheEnds) {
  Show(100);
  Wheel(-240);
  EXPECT_EQ(grid_.First(), 2);
  // A quarter of a notch still moves one whole item, from 2 to 3.
  Wheel(-30);
  EXPECT_EQ(grid_.First(), 3);
  // Five notches up from item 3 would go below 0 and stop there.
  Wheel(600);
  EXPECT_EQ(grid_.First(), 0);
  Scroll(SCROLL_END);
  Wheel(-120);
  // 90 is already the last possible first item for 100 items and a page of 10.
  EXPECT_EQ(grid_.First(), 90);
  EXPECT_EQ(Shown(9), u"item 99");
}

struct VKeyCase {
  const char* name;
  int first;    // where the window starts
  int clicked;  // the row position clicked first; -1 none
  UINT key;
  int wantFirst;
  int wantCurrent;
};

class VGridKeyTest : public VGridTest, public ::testing::WithParamInterface<VKeyCase> {};

TEST_P(VGridKeyTest, KeysMoveTheWindowAndTheCurrentItem) {
  const VKeyCase& c = GetParam();
  Show(100);
  // Scrolling comes before the click, so the clicked row stands for item first plus clicked: 40
  // and 3 make item 43 current.
  Scroll(SCROLL_POS, c.first);
  if (c.clicked >= 0) {
    hlengine::testing::Click(Row(c.clicked).child(0));
  }
  Key(c.key);
  EXPECT_EQ(grid_.First(), c.wantFirst);
  EXPECT_EQ(grid_.Current(), c.wantCurrent);
}

// Home and End move the window and leave the current item where it was, even out of view. A page
// key first goes to the edge row of the page, 40 or 49, and scrolls a page only from there. Near
// the end the window is held at 90: from item 94 page down gives 90 and 99. An arrow scrolls by
// one item, and only from an edge row.
INSTANTIATE_TEST_SUITE_P(Table, VGridKeyTest,
                         ::testing::Values(VKeyCase{"HomeKeepsCurrent", 40, 3, VK_HOME, 0, 43},
                                           VKeyCase{"EndKeepsCurrent", 0, 3, VK_END, 90, 3},
                                           VKeyCase{"PageUpToTheTopRow", 40, 3, VK_PRIOR, 40, 40},
                                           VKeyCase{"PageUpFromTheTopRow", 40, 0, VK_PRIOR, 30, 30},
                                           VKeyCase{"PageDownToTheBottomRow", 40, 3, VK_NEXT, 40, 49},
                                           VKeyCase{"PageDownFromTheBottomRow", 40, 9, VK_NEXT, 50, 59},
                                           VKeyCase{"PageDownNearTheEnd", 85, 9, VK_NEXT, 90, 99},
                                           VKeyCase{"UpInsideThePage", 40, 3, VK_UP, 40, 42},
                                           VKeyCase{"UpFromTheTopRowScrolls", 40, 0, VK_UP, 39, 39},
                                           VKeyCase{"UpAtTheVeryTop", 0, 0, VK_UP, 0, 0},
                                           VKeyCase{"DownInsideThePage", 40, 3, VK_DOWN, 40, 44},
                                           VKeyCase{"DownFromTheBottomRowScrolls", 40, 9, VK_DOWN, 41, 50},
                                           VKeyCase{"DownAtTheVeryEnd", 90, 9, VK_DOWN, 90, 99}),
                         [](const ::testing::TestParamInfo<VKeyCase>& info) { return std::string(info.param.name); });

TEST_F(VGridTest, ArrowsMoveTheFocusAmongTheFocusableCellsOfTheRows) {
  Show(100);
  const auto focused = [this](const char16_t* selector) {
    return element(host_.Find(selector)).get_state(STATE_FOCUS);
  };
  hlengine::testing::Click(Row(2).find_first("button.b"));
  ASSERT_TRUE(Row(2).find_first("button.b").get_state(STATE_FOCUS));
  // Sent without the Key helper, which would first move the focus from the button to the table.
  hlengine::testing::KeyPress(host_.Hwnd(), VK_DOWN);
  EXPECT_TRUE(Row(3).find_first("button.b").get_state(STATE_FOCUS));
  EXPECT_EQ(grid_.Current(), 3);
  hlengine::testing::KeyPress(host_.Hwnd(), VK_LEFT);
  EXPECT_TRUE(Row(3).find_first("button.a").get_state(STATE_FOCUS));
  hlengine::testing::KeyPress(host_.Hwnd(), VK_RIGHT);
  EXPECT_TRUE(Row(3).find_first("button.b").get_state(STATE_FOCUS));
  hlengine::testing::KeyPress(host_.Hwnd(), VK_UP);
  EXPECT_TRUE(Row(2).find_first("button.b").get_state(STATE_FOCUS));
  EXPECT_FALSE(focused(u"#grid"));
}

TEST_F(VGridTest, ShiftRangeChecksEveryItemShownOrNot) {
  Show(100);
  hlengine::testing::Click(Row(3).child(0));
  Scroll(SCROLL_POS, 5);
  hlengine::testing::Click(Row(2).child(0), SHIFT_KEY_PRESSED);
  // The second click is at position 2 of a page starting at 5, so it means item 7. The range runs
  // over items, so 3 and 4 are checked although they have scrolled out of view.
  EXPECT_THAT(CheckedItems(), ElementsAre(3, 4, 5, 6, 7));
  EXPECT_EQ(grid_.CheckedCount(), 5);
  EXPECT_EQ(grid_.Current(), 7);
  EXPECT_TRUE(Row(0).get_state(STATE_CHECKED));
  EXPECT_FALSE(Row(3).get_state(STATE_CHECKED));
}

TEST_F(VGridTest, ControlOnTheCurrentCheckedRowLeavesNoItemCurrent) {
  Show(100);
  hlengine::testing::Click(Row(4).child(0));
  hlengine::testing::Click(Row(6).child(0), CONTROL_KEY_PRESSED);
  EXPECT_THAT(CheckedItems(), ElementsAre(4, 6));
  // A Control click checks item 6 without making it current; item 4 keeps that role until it is
  // itself unchecked.
  EXPECT_EQ(grid_.Current(), 4);
  hlengine::testing::Click(Row(4).child(0), CONTROL_KEY_PRESSED);
  EXPECT_EQ(grid_.Current(), -1);
  EXPECT_THAT(CheckedItems(), ElementsAre(6));
  EXPECT_FALSE(Row(4).get_state(STATE_CURRENT));
}

TEST_F(VGridTest, AClickOnARowShowingNoItemChangesNothing) {
  Show(4);
  hlengine::testing::Click(Row(1).child(0));
  const size_t notified = host_.commands.size();
  // Adding 0U turns the key constants into unsigned values, since the braced list needs one type.
  // Row 7 lies past the four items, and none of the three kinds of click may select it or notify
  // the window.
  for (UINT keys : {0U, CONTROL_KEY_PRESSED + 0U, SHIFT_KEY_PRESSED + 0U}) {
    hlengine::testing::Click(Row(7).child(0), keys);
  }
  EXPECT_EQ(grid_.Current(), 1);
  EXPECT_THAT(CheckedItems(), ElementsAre(1));
  EXPECT_EQ(grid_.CheckedCount(), 1);
  EXPECT_FALSE(Row(7).get_state(STATE_CHECKED));
  EXPECT_EQ(host_.commands.size(), notified);
}

// Items to remove and what must remain. The clicked current item is checked too and therefore goes
// with the others: two listed items and a current one leave 7 of 10.
struct RemovalCase {
  const char* name;
  std::vector<int> checked;  // clicked with Control after `current` was clicked; -1: no current item
  int current;
  int wantCurrent;
  int wantCount;
};

class VGridRemovalTest : public VGridTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(VGridRemovalTest, RemovalKeepsOrMovesTheCurrentItem) {
  const RemovalCase& c = GetParam();
  Show(10);
  if (c.current >= 0) {
    hlengine::testing::Click(Row(c.current).child(0));
  }
  for (int index : c.checked) {
    // Sets the flag behind the grid's back, so the count it keeps does not know about these items;
    // after the removal count and flags must agree again.
    grid_.GetRows()[static_cast<size_t>(index)]->checked = true;
  }
  grid_.RemoveCheckedRows(Grid());
  EXPECT_EQ(grid_.GetRows().size(), 10U - c.checked.size() - (c.current >= 0 ? 1U : 0U));
  EXPECT_EQ(grid_.Current(), c.wantCurrent);
  EXPECT_EQ(grid_.CheckedCount(), c.wantCount);
  EXPECT_EQ(static_cast<int>(CheckedItems().size()), c.wantCount);
}

// With seven items left, index 4 is still valid and the item now standing there becomes current
// and checked. Index 8 lies past the last one, 6, and the current item moves to 5. Without a
// current item none is chosen and nothing is checked.
INSTANTIATE_TEST_SUITE_P(Rules, VGridRemovalTest,
                         ::testing::Values(RemovalCase{"CurrentStillInside", {1, 2}, 4, 4, 1},
                                           RemovalCase{"CurrentPastTheNewEnd", {1, 2}, 8, 5, 1},
                                           RemovalCase{"NoCurrentItemStaysNone", {1, 2}, -1, -1, 0}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(VGridTest, HeaderClickSortsCaseInsensitivelyAndClearsTheSelection) {
  host_.Load(kVirtualGridPage);
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"alpha"}) {
    grid_.GetRows().push_back(std::make_unique<CVGridRow>(std::vector<std::u16string>{name}));
  }
  Layout();
  // Selects a row first, so that the sort has a selection to clear.
  hlengine::testing::Click(Row(1).child(0));
  hlengine::testing::Click(Grid().child(0).child(0));
  std::vector<std::u16string> names;
  for (int i = 0; i < 4; ++i) {
    names.push_back(Shown(i));
  }
  // Alpha and alpha are equal without case and come out in the order they were added.
  EXPECT_THAT(names, ElementsAre(u"Alpha", u"alpha", u"beta", u"gamma"));
  EXPECT_EQ(grid_.Current(), -1);
  EXPECT_EQ(grid_.CheckedCount(), 0);
  EXPECT_THAT(CheckedItems(), IsEmpty());
  EXPECT_TRUE(Grid().find_all("tr:checked").empty());
}

TEST_F(VGridTest, ItemsTheComparisonCannotOrderStayInTheList) {
  host_.Load(kVirtualGridPage);
  Fill(50);
  for (int i = 0; i < 50; i += 7) {
    // Items without texts go in at 0, 7 and so on up to 49, eight in all, making 58. Column 1 has
    // nothing to compare for them, and the sort must neither drop nor duplicate one.
    grid_.GetRows().insert(grid_.GetRows().begin() + i, std::make_unique<CVGridRow>());
  }
  Layout();
  hlengine::testing::Click(Grid().child(0).child(1));
  ASSERT_EQ(grid_.SortColumn(), 1);
  EXPECT_EQ(grid_.GetRows().size(), 58U);
  size_t empty = 0;
  for (const std::unique_ptr<CVGridRow>& item : grid_.GetRows()) {
    empty += item->texts.empty() ? 1 : 0;
  }
  EXPECT_EQ(empty, 8U);
}

// Keeps only the reason of each double click event and returns FALSE, so the event stays
// unhandled.
BOOL RecordRowEvents(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  if (group == HANDLE_BEHAVIOR_EVENT && event->cmd == TABLE_ROW_DBL_CLICK) {
    static_cast<std::vector<UINT_PTR>*>(tag)->push_back(event->reason);
  }
  return FALSE;
}

TEST_F(VGridTest, ADoubleClickReportsThePositionOnThePage) {
  Show(100);
  Scroll(SCROLL_POS, 20);
  std::vector<UINT_PTR> reasons;
  // Attached to the view, which the event reaches on its way up from the row.
  View().attach_event_handler(&RecordRowEvents, &reasons, HANDLE_BEHAVIOR_EVENT);
  hlengine::testing::DoubleClick(Row(2).child(0));
  win32::testing::DispatchPending();
  // The reason is the position on the page, 2; the item is 20 + 2 = 22, which is what Current
  // gives. A listener has to add First() to get from one to the other.
  EXPECT_THAT(reasons, ElementsAre(2U));
  EXPECT_EQ(grid_.Current(), 22);
  View().detach_event_handler(&RecordRowEvents, &reasons);
}

TEST_F(VGridTest, CtrlAChecksEveryItem) {
  Show(30);
  Key('A', CONTROL_KEY_PRESSED);
  EXPECT_EQ(CheckedItems().size(), 30U);
  EXPECT_EQ(grid_.CheckedCount(), 30);
  Scroll(SCROLL_END);
  // Item 29 had no row when Ctrl+A was pressed; its row takes the checked state from the item when
  // it is filled.
  EXPECT_TRUE(Row(9).get_state(STATE_CHECKED));
}

TEST_F(VGridTest, SelectionChangesNotifyTheWindowByTheViewportsId) {
  Show(10);
  hlengine::testing::Click(Row(1).child(0));
  ASSERT_FALSE(host_.commands.empty());
  // The name is the id of the view element around the table, not that of the table.
  EXPECT_EQ(host_.commands.back().name, u"view");
  EXPECT_EQ(host_.commands.back().data, ZmBehav_Grid::kSelectionChangedData);
}

// A grid that keeps one list of items per tab, as the scan results keep theirs.
class TabbedGrid : public ZmBehav_V_Grid {
 public:
  // Registers under a name of its own, so a page can ask for this grid while the fixture's grid_
  // exists beside it.
  TabbedGrid() : ZmBehav_V_Grid("test_tabbed_grid", kVGridEvents) {}
  Items& GetRows() override { return tabs[tab]; }

  Items tabs[2];
  size_t tab = 0;
};

TEST_F(VGridTest, EveryOperationReachesTheItemsThroughGetRows) {
  TabbedGrid tabbed;
  std::string page = kVirtualGridPage;
  // 14 is the length of the name being replaced; the rest of the page stays the same.
  page.replace(page.find("ZmBehav_V_Grid"), 14, "test_tabbed_grid");
  host_.Load(page);
  tabbed.tabs[1].push_back(std::make_unique<CVGridRow>(std::vector<std::u16string>{u"second tab"}));
  // Switched before the layout, which fills the rows from whichever list GetRows returns at that
  // moment.
  tabbed.tab = 1;
  Layout();
  EXPECT_EQ(Shown(0), u"second tab");
  EXPECT_EQ(Row(1).get_attribute("p"), nullptr);
  hlengine::testing::Click(Row(0).child(0));
  EXPECT_TRUE(tabbed.tabs[1][0]->checked);
  tabbed.ClearRows();
  EXPECT_TRUE(tabbed.tabs[1].empty());
  // The fixture's own grid has stayed empty, so nothing went into a list other than the one the
  // override returns.
  EXPECT_TRUE(grid_.GetRows().empty());
  // The page lets go of the grid before the grid goes.
  host_.Load("<html><body></body></html>");
}

}  // namespace
}  // namespace behaviors::testing
