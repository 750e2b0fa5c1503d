/*
 * Drives a table behaviour through a real page: header clicks sort its rows, clicks and keys
 * select them, and column widths and sort order are kept in a record named after the table's id.
 * Tests load a page, send input through the window or call the behaviour directly, then read
 * element states, host_.commands and app_.values. Attaching reads the saved record and detaching
 * writes it, so a test loads an empty page when it wants the record written. The
 * multiple-selection page has two fixed rows and five data rows, r0 to r4, with r2 hidden.
 */
#include "behaviors/ZmBehav_Grid.h"

#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "GridTesting.h"
#include "behaviors/GridLayoutRecord.h"
#include "crt/Format.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/TestInput.h"
#include "hlrender/Geometry.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The content-box widths of the header cells, as the engine lays them out.
std::vector<int> ContentWidths(const element& header) {
  std::vector<int> widths;
  for (UINT i = 0; i < header.children_count(); ++i) {
    RECT box{};
    // The content box leaves out padding and borders. The saved widths are compared with these
    // numbers, so measuring another box would be off by any padding or border a cell has.
    HTMLayoutGetElementLocation(header.child(i), &box, ROOT_RELATIVE | CONTENT_BOX);
    widths.push_back(box.right - box.left);
  }
  return widths;
}

class GridTest : public ::testing::Test {
 protected:
  void Load(const std::string& html) { host_.Load(html); }
  element Find(const std::u16string& selector) const { return element(host_.Find(selector)); }
  element Grid() const { return Find(u"#grid"); }

  // The ids of the rows in a state, in document order.
  std::vector<std::u16string> RowsIn(const char* state) const {
    std::vector<std::u16string> ids;
    for (const element& row : Grid().find_all(std::string("tr:").append(state).c_str())) {
      // A row without an id is listed as "?", so a state set on such a row shows up in the
      // comparison instead of going unnoticed.
      ids.emplace_back(row.get_attribute("id") ? row.get_attribute("id") : u"?");
    }
    return ids;
  }
  std::vector<std::u16string> Column(UINT column) const {
    std::vector<std::u16string> texts;
    // Starts after the fixed rows, so header text is not mixed in with the data a sort moves.
    for (UINT i = static_cast<UINT>(ZmBehav_Grid::GetFixedRows(Grid())); i < Grid().children_count(); ++i) {
      texts.push_back(Grid().child(i).child(column).text());
    }
    return texts;
  }
  void Click(const std::u16string& selector, UINT keys = 0) { hlengine::testing::Click(Find(selector), keys); }
  void Key(UINT code, UINT keys = 0) {
    // The key message goes to the window and the engine hands it to the focused element, so the
    // table needs the focus first.
    hlengine::testing::Focus(Grid());
    hlengine::testing::KeyPress(host_.Hwnd(), code, keys);
  }
  GridLayoutRecord Saved(const std::u16string& name) {
    GridLayoutRecord::Bytes bytes{};
    // at() throws when no record was saved under the name, which fails the test here rather than
    // on an empty record later.
    const std::vector<BYTE>& value = app_.values.at(name);
    EXPECT_EQ(value.size(), GridLayoutRecord::kBytes);
    std::copy(value.begin(), value.end(), bytes.begin());
    return GridLayoutRecord::Decode(bytes);
  }

  // host_ is declared last and so destroyed first, while the grid and the app that holds the saved
  // values still exist.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  UiValueApp app_;
  ZmBehav_Grid grid_;
  BehaviorTestHost host_;
};

TEST_F(GridTest, TableRowsAreTheTablesOwnChildren) {
  Load(kMultipleGridPage);
  // Two fixed rows plus five data rows, with no tbody in between: child(i) of the table can be
  // used as a row.
  ASSERT_EQ(Grid().children_count(), 7U);
  EXPECT_EQ(ZmBehav_Grid::GetFixedRows(Grid()), 2);
  EXPECT_TRUE(ZmBehav_Grid::IsElementHidden(Find(u"#r2")));
  EXPECT_FALSE(ZmBehav_Grid::IsElementHidden(Find(u"#r3")));
  // A number too large for int is clamped to the largest int instead of wrapping round; the text
  // that is no number further down counts as 0 fixed rows.
  Grid().set_attribute("fixedrows", u"99999999999999");
  EXPECT_EQ(ZmBehav_Grid::GetFixedRows(Grid()), std::numeric_limits<int>::max());
  Grid().set_attribute("fixedrows", u"x");
  EXPECT_EQ(ZmBehav_Grid::GetFixedRows(Grid()), 0);
}

TEST_F(GridTest, AttachMarksTheCurrentHeaderAndDetachSavesTheLayout) {
  Load(kMultipleGridPage);
  EXPECT_EQ(grid_.SortColumn(), 1);
  // Measured now because the header is gone once the next page replaces this one.
  const std::vector<int> widths = ContentWidths(Grid().child(0));
  const element size = Grid().child(0).child(1);
  EXPECT_TRUE(size.get_state(STATE_CHECKED));
  EXPECT_EQ(std::u16string(size.get_attribute("sortdir")), u"up");
  // Replacing the page detaches the behaviour, and that is the moment the layout is saved.
  Load("<html><body></body></html>");
  const GridLayoutRecord saved = Saved(u"ListView_grid");
  // The table has three header cells, so the fourth slot of the record stays 0.
  EXPECT_THAT(std::vector<int>(saved.widths.begin(), saved.widths.begin() + 4),
              ElementsAre(widths[0], widths[1], widths[2], 0));
  // With equal widths, a record that swapped the two columns would pass the comparison above.
  EXPECT_GT(widths[0], widths[1]);
  EXPECT_EQ(saved.sortColumn, 1);
  EXPECT_FALSE(saved.descending);
}

TEST_F(GridTest, AttachRestoresWidthsSortColumnAndDirection) {
  GridLayoutRecord record;
  // Two widths for three header cells. The first two come back as 50px and 70px, while the last
  // cell gets 100% and takes the room that is left.
  record.widths = {50, 70};
  record.sortColumn = 0;
  record.descending = true;
  const GridLayoutRecord::Bytes bytes = record.Encode();
  // The record has to be in place before the page loads, since it is applied while the behaviour
  // attaches.
  app_.values[u"ListView_grid"] = std::vector<BYTE>(bytes.begin(), bytes.end());
  Load(kMultipleGridPage);
  const element header = Grid().child(0);
  EXPECT_EQ(std::u16string(header.child(0).get_style_attribute("width")), u"50px");
  EXPECT_EQ(std::u16string(header.child(1).get_style_attribute("width")), u"70px");
  EXPECT_EQ(std::u16string(header.child(2).get_style_attribute("width")), u"100%");
  EXPECT_EQ(grid_.SortColumn(), 0);
  EXPECT_FALSE(grid_.IsAscending());
  EXPECT_EQ(std::u16string(header.child(0).get_attribute("sortdir")), u"down");
  // The rows keep their order: the mark only shows the remembered sort.
  EXPECT_THAT(Column(0), ElementsAre(u"beta", u"Alpha", u"gamma", u"alpha", u"delta"));
}

TEST_F(GridTest, ThirtyHeaderCellsKeepTwentyFiveWidthsAndNoneTakesTheRest) {
  std::string cells;
  for (int i = 0; i < 30; ++i) {
    cells += "<th style='width: 5px'>c</th>";
  }
  // The table is resizable but not sortable, which is enough for a record to be kept.
  const std::string page = "<html><body><table id='wide' fixedrows='1' resizable style='behavior: ZmBehav_Grid'><tr>" +
                           cells + "</tr></table></body></html>";
  Load(page);
  // Index 24 is the 25th and last width the record has room for; the remaining five cells are not
  // saved.
  const int width = ContentWidths(Find(u"#wide").child(0))[24];
  Load("<html><body></body></html>");
  EXPECT_EQ(Saved(u"ListView_wide").widths[24], width);
  Load(page);
  const element header = Find(u"#wide").child(0);
  EXPECT_EQ(std::u16string(header.child(24).get_style_attribute("width")), crt::FormatW(u"%dpx", width));
  // In a table with more cells than the record holds, no cell is stretched to 100%, unlike the
  // last cell of the three-column table.
  for (UINT i = 0; i < 30; ++i) {
    const char16_t* width = header.child(i).get_style_attribute("width");
    EXPECT_NE(std::u16string(width ? width : u""), u"100%") << i;
  }
}

TEST_F(GridTest, NoRecordWithoutIdOrSortableAndResizableOrFixedRows) {
  // One reason per table for saving nothing: no id, neither sortable nor resizable, no fixedrows
  // attribute, and fixedrows of 0.
  for (const char* table : {"<table fixedrows='1' sortable", "<table id='a' fixedrows='1'",
                            "<table id='b' sortable resizable", "<table id='c' fixedrows='0' sortable"}) {
    Load(std::string("<html><body>") + table +
         " style='behavior: ZmBehav_Grid'><tr><th>h</th></tr></table></body></html>");
    // Detaches the table just loaded, giving it its chance to save before the next one takes its
    // place.
    Load("<html><body></body></html>");
  }
  EXPECT_THAT(app_.values, IsEmpty());
}

TEST_F(GridTest, HeaderClicksSortOrdinallyAndTheSameCellAgainReverses) {
  Load(kMultipleGridPage);
  const element name = Grid().child(0).child(0);
  hlengine::testing::Click(name);
  // Ordinal order compares character codes, so the capital in Alpha puts it before alpha. The page
  // starts sorted ascending by column 1; moving to column 0 keeps that direction.
  EXPECT_THAT(Column(0), ElementsAre(u"Alpha", u"alpha", u"beta", u"delta", u"gamma"));
  EXPECT_EQ(std::u16string(name.get_attribute("sortdir")), u"up");
  EXPECT_EQ(Grid().child(0).child(1).get_attribute("sortdir"), nullptr);
  EXPECT_FALSE(Grid().child(0).child(1).get_state(STATE_CHECKED));
  hlengine::testing::Click(name);
  EXPECT_THAT(Column(0), ElementsAre(u"gamma", u"delta", u"beta", u"alpha", u"Alpha"));
  EXPECT_EQ(std::u16string(name.get_attribute("sortdir")), u"down");
  // Another cell sorts in the direction in force.
  hlengine::testing::Click(Grid().child(0).child(1));
  // The second click on the name cell left the direction at descending, and the new column takes
  // it over: 5 down to 1 instead of starting ascending again.
  EXPECT_THAT(Column(1), ElementsAre(u"5", u"4", u"3", u"2", u"1"));
  EXPECT_EQ(grid_.SortColumn(), 1);
}

TEST_F(GridTest, AfterSortingTheCurrentRowIsScrolledIntoView) {
  std::string rows;
  // Ten rows, b to k, follow z. With 20 pixel cells in a box 80 pixels high they cannot all be in
  // view, so the row sorted to the end is out of sight unless the grid scrolls to it.
  for (char name = 'b'; name <= 'k'; ++name) {
    rows += std::string("<tr><td style='height: 20px'>") + name + "</td></tr>";
  }
  Load(
      "<html><body><div id='box' style='height: 80px; overflow: auto'><table id='grid' fixedrows='1' sortable "
      "style='behavior: ZmBehav_Grid'><tr><th>Name</th></tr><tr id='z'><td style='height: 20px'>z</td></tr>" +
      rows + "</table></div></body></html>");
  // Makes z the current row while it is still the first data row, so the box has no need to scroll
  // yet.
  Click(u"#z");
  POINT before{};
  ASSERT_EQ(HTMLayoutGetScrollInfo(Find(u"#box"), &before, nullptr, nullptr), HLDOM_OK);
  hlengine::testing::Click(Grid().child(0).child(0));
  ASSERT_EQ(Grid().child(Grid().children_count() - 1), Find(u"#z"));
  POINT after{};
  HTMLayoutGetScrollInfo(Find(u"#box"), &after, nullptr, nullptr);
  EXPECT_EQ(before.y, 0);
  EXPECT_GT(after.y, 0);
}

TEST_F(GridTest, PressesNearAHeaderEdgeDoNothing) {
  Load(kMultipleGridPage);
  const element name = Grid().child(0).child(0);
  RECT box{};
  HTMLayoutGetElementLocation(name, &box, ROOT_RELATIVE | MARGIN_BOX);
  // Two pixels inside either edge of the cell. The press is reported as handled, yet neither the
  // row order nor the sort column changes.
  for (int x : {box.left + 2, box.right - 2}) {
    MOUSE_PARAMS press;
    press.cmd = MOUSE_DOWN;
    press.target = name;
    press.button_state = MAIN_MOUSE_BUTTON;
    press.pos_document = {x, (box.top + box.bottom) / 2};
    // Calls the handler directly, so that its return value can be checked along with the position.
    EXPECT_TRUE(grid_.handle_mouse(Grid(), press));
  }
  EXPECT_THAT(Column(0), ElementsAre(u"beta", u"Alpha", u"gamma", u"alpha", u"delta"));
  EXPECT_EQ(grid_.SortColumn(), 1);
}

// One sequence of clicks, each a selector with its key state, and what it must leave behind. The
// id lists are compared in document order, not click order.
struct SelectionCase {
  const char* name;
  const char* page;
  std::vector<std::pair<const char16_t*, UINT>> clicks;
  std::vector<std::u16string> checked;
  std::vector<std::u16string> current;
  int count;
};

class GridSelectionTest : public GridTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(GridSelectionTest, ClicksSetCurrentAndCheckedRows) {
  const SelectionCase& c = GetParam();
  Load(c.page);
  for (const auto& [row, keys] : c.clicks) {
    Click(row, keys);
  }
  EXPECT_EQ(RowsIn("checked"), c.checked);
  EXPECT_EQ(RowsIn("current"), c.current);
  EXPECT_EQ(grid_.CheckedCount(), c.count);
}

// In the multiple-selection table an earlier row keeps its current state: clicking r0 and then r1
// leaves both current but only r1 checked. A Shift click without an earlier click starts its range
// at r0, and a range skips the hidden r2, so r0 to r3 checks three rows. A single-selection table
// keeps one row for both states and treats a Control click as a plain one.
INSTANTIATE_TEST_SUITE_P(
    KeyStatesAndKinds, GridSelectionTest,
    ::testing::Values(
        SelectionCase{"Plain", kMultipleGridPage, {{u"#r0", 0}, {u"#r1", 0}}, {u"r1"}, {u"r0", u"r1"}, 1},
        SelectionCase{"Control",
                      kMultipleGridPage,
                      {{u"#r0", 0}, {u"#r3", CONTROL_KEY_PRESSED}},
                      {u"r0", u"r3"},
                      {u"r0", u"r3"},
                      2},
        SelectionCase{
            "ShiftWithoutAnchor", kMultipleGridPage, {{u"#r3", SHIFT_KEY_PRESSED}}, {u"r0", u"r1", u"r3"}, {u"r3"}, 3},
        SelectionCase{"ShiftFromAnchor",
                      kMultipleGridPage,
                      {{u"#r1", 0}, {u"#r4", SHIFT_KEY_PRESSED}},
                      {u"r1", u"r3", u"r4"},
                      {u"r1", u"r4"},
                      3},
        SelectionCase{"Single", kSingleGridPage, {{u"#r0", 0}, {u"#r2", 0}}, {u"r2"}, {u"r2"}, 1},
        SelectionCase{
            "SingleIgnoresKeys", kSingleGridPage, {{u"#r0", 0}, {u"#r1", CONTROL_KEY_PRESSED}}, {u"r1"}, {u"r1"}, 1}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(GridTest, EachSelectionChangeNotifiesTheWindowByTheParentsName) {
  Load(kMultipleGridPage);
  Click(u"#r0");
  Click(u"#r1", CONTROL_KEY_PRESSED);
  // One command for each click, carrying the parent's name, files, and not the table's own id.
  ASSERT_EQ(host_.commands.size(), 2U);
  EXPECT_EQ(host_.commands[0].code, kCommandCodeDefaultRoute);
  EXPECT_EQ(host_.commands[0].name, u"files");
  EXPECT_EQ(host_.commands[0].data, ZmBehav_Grid::kSelectionChangedData);
}

TEST_F(GridTest, NoNotificationWithoutTheAttributeOrAName) {
  // The parent has an id here but the table lacks notify_parent_wnd; the second page is the other
  // way round. Both conditions are needed before anything is sent.
  Load(
      "<html><body><div id='p'><table id='grid' style='behavior: ZmBehav_Grid'><tr id='r0'><td>a</td></tr>"
      "</table></div></body></html>");
  Click(u"#r0");
  Load(
      "<html><body><div><table id='grid' notify_parent_wnd style='behavior: ZmBehav_Grid'><tr id='r0'><td>a</td>"
      "</tr></table></div></body></html>");
  Click(u"#r0");
  // Shows that the click did select the row, so the empty command list is not merely the result of
  // a missed click.
  EXPECT_EQ(RowsIn("current"), std::vector<std::u16string>{u"r0"});
  EXPECT_THAT(host_.commands, IsEmpty());
}

// Collects double click events into the vector passed as tag, with the source element and the
// reason. Returning FALSE leaves the event unhandled, so listening does not change how it travels
// on.
BOOL RecordRowEvents(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  if (group == HANDLE_BEHAVIOR_EVENT && event->cmd == TABLE_ROW_DBL_CLICK) {
    static_cast<std::vector<std::pair<HELEMENT, UINT_PTR>>*>(tag)->emplace_back(event->he, event->reason);
  }
  return FALSE;
}

TEST_F(GridTest, DoubleClickPostsTheRowEventWithThePositionAmongDataRows) {
  Load(kMultipleGridPage);
  std::vector<std::pair<HELEMENT, UINT_PTR>> events;
  Grid().attach_event_handler(&RecordRowEvents, &events, HANDLE_BEHAVIOR_EVENT);
  hlengine::testing::DoubleClick(Find(u"#r1"));
  // The row event is posted, not sent, so it reaches the handler only once the pending messages
  // are dispatched.
  win32::testing::DispatchPending();
  // The reason is 1 because r1 is the second data row; the two fixed rows are not counted.
  EXPECT_THAT(events, ElementsAre(std::make_pair(static_cast<HELEMENT>(Find(u"#r1")), UINT_PTR{1})));
  EXPECT_EQ(RowsIn("checked"), std::vector<std::u16string>{u"r1"});
  // The page outlives this test body, so the handler must go before the vector it writes to.
  Grid().detach_event_handler(&RecordRowEvents, &events);
}

TEST_F(GridTest, CheckBoxInAnUncheckedRowSelectsItAndTheReleaseInACheckedRowCopiesItsState) {
  Load(kMultipleGridPage);
  // r0 is not checked yet, so the click selects the row and also toggles the box in it.
  Click(u"#b0");
  EXPECT_EQ(RowsIn("checked"), std::vector<std::u16string>{u"r0"});
  EXPECT_TRUE(Find(u"#b0").get_state(STATE_CHECKED));
  Click(u"#r1", CONTROL_KEY_PRESSED);
  Click(u"#r3", CONTROL_KEY_PRESSED);
  // b1 was unchecked; its row is checked, so its new state goes to every checked row.
  Click(u"#b1");
  // A plain click on a row would leave just that row checked. On the box of an already checked row
  // the selection of three stays as it was.
  EXPECT_EQ(RowsIn("checked"), (std::vector<std::u16string>{u"r0", u"r1", u"r3"}));
  EXPECT_TRUE(Find(u"#b1").get_state(STATE_CHECKED));
  EXPECT_TRUE(Find(u"#b3").get_state(STATE_CHECKED));
  // Space flips them all by the first checked row's box.
  Key(VK_SPACE);
  for (const char16_t* box : {u"#b0", u"#b1", u"#b3"}) {
    EXPECT_FALSE(Find(box).get_state(STATE_CHECKED)) << std::string(box, box + 3).c_str();
  }
}

struct KeyCase {
  const char* name;
  const char16_t* start;  // clicked first; null: no current row
  UINT key;
  UINT keys;
  std::vector<std::u16string> checked;
};

class GridKeyTest : public GridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GridKeyTest, KeysMoveOverShownDataRows) {
  const KeyCase& c = GetParam();
  Load(kMultipleGridPage);
  if (c.start != nullptr) {
    Click(c.start);
  }
  Key(c.key, c.keys);
  EXPECT_EQ(RowsIn("checked"), c.checked);
}

// Moves skip the hidden r2 and stop at either end instead of wrapping round. Without a current
// row, Down starts at the first data row and Up at the last. The whole table fits on one page, so
// the page keys go straight to its ends. Ctrl+A differs from a Shift range in that it checks the
// hidden r2 as well.
INSTANTIATE_TEST_SUITE_P(
    Table, GridKeyTest,
    ::testing::Values(
        KeyCase{"Home", u"#r4", VK_HOME, 0, {u"r0"}}, KeyCase{"End", u"#r0", VK_END, 0, {u"r4"}},
        KeyCase{"UpOverHidden", u"#r3", VK_UP, 0, {u"r1"}}, KeyCase{"UpAtTheTop", u"#r0", VK_UP, 0, {u"r0"}},
        KeyCase{"DownOverHidden", u"#r1", VK_DOWN, 0, {u"r3"}},
        KeyCase{"DownWithoutCurrent", nullptr, VK_DOWN, 0, {u"r0"}},
        KeyCase{"UpWithoutCurrent", nullptr, VK_UP, 0, {u"r4"}},
        KeyCase{"ShiftDownExtends", u"#r0", VK_DOWN, SHIFT_KEY_PRESSED, {u"r0", u"r1"}},
        KeyCase{"PageDownInAShortTable", u"#r0", VK_NEXT, 0, {u"r4"}},
        KeyCase{"PageUpInAShortTable", u"#r4", VK_PRIOR, 0, {u"r0"}},
        KeyCase{"CtrlAChecksDataRowsOnly", nullptr, 'A', CONTROL_KEY_PRESSED, {u"r0", u"r1", u"r2", u"r3", u"r4"}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(GridTest, CtrlACountsDataRowsAndASingleTableLeavesItAlone) {
  Load(kMultipleGridPage);
  Key('A', CONTROL_KEY_PRESSED);
  // The five data rows include the hidden one but not the two fixed rows, and the whole change is
  // announced with one command, not one for each row.
  EXPECT_EQ(grid_.CheckedCount(), 5);
  EXPECT_EQ(host_.commands.size(), 1U);
  Load(kSingleGridPage);
  Key('A', CONTROL_KEY_PRESSED);
  EXPECT_THAT(RowsIn("checked"), IsEmpty());
}

TEST_F(GridTest, PageKeysWithNoShownDataRowDoNothing) {
  // The sole data row is hidden, so a page key has no row to land on; it must come back without
  // making a row current.
  Load(
      "<html><body><table id='grid' fixedrows='1' tabindex='0' style='behavior: ZmBehav_Grid'>"
      "<tr><th>h</th></tr><tr id='r0' hidden><td>a</td></tr></table></body></html>");
  Key(VK_NEXT);
  Key(VK_PRIOR);
  EXPECT_THAT(RowsIn("current"), IsEmpty());
}

TEST_F(GridTest, ColumnOneIsTheFirstColumn) {
  Load(kMultipleGridPage);
  // Columns are counted from 1 here, while child() counts from 0. With both flags true the cells
  // get display none, in the header as well as in the data rows; with both false a data cell gets
  // block again.
  grid_.SetColumnVisible(Grid(), 1, true, true);
  EXPECT_EQ(std::u16string(Grid().child(0).child(0).get_style_attribute("display")), u"none");
  EXPECT_EQ(std::u16string(Find(u"#r4").child(0).get_style_attribute("display")), u"none");
  EXPECT_NE(std::u16string(Find(u"#r4").child(1).get_style_attribute("display")), u"none");
  grid_.SetColumnVisible(Grid(), 1, false, false);
  EXPECT_EQ(std::u16string(Find(u"#r4").child(0).get_style_attribute("display")), u"block");
}

TEST_F(GridTest, OtherKeysAndKeyUpsAreNotHandled) {
  Load(kMultipleGridPage);
  // Returning false leaves the key to other handlers. A key the grid does act on is ignored on
  // release, and the letter A is ignored without Control.
  EXPECT_FALSE(grid_.on_key(Grid(), Grid(), KEY_DOWN, VK_F5, 0));
  EXPECT_FALSE(grid_.on_key(Grid(), Grid(), KEY_UP, VK_DOWN, 0));
  EXPECT_FALSE(grid_.on_key(Grid(), Grid(), KEY_DOWN, 'A', 0));
}

}  // namespace
}  // namespace behaviors::testing
