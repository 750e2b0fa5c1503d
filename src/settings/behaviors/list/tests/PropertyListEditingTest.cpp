// Editing a list in place: the new row, the keyboard moves, the list buttons and the change notice.

#include <string>

#include <gtest/gtest.h>

#include "ListPage.h"
#include "win32/VirtualKeys.h"

namespace {

using htmlayout::dom::element;
using listtest::ListPage;
using listtest::Rows;

bool Focused(const element& he) { return he.get_state(STATE_FOCUS); }

std::pair<UINT, UINT> Selection(const element& editor) {
  // The behavior method fills in the start and end of the selection; for the text "cc" selected as
  // a whole the pair is 0 and 2.
  TEXT_EDIT_SELECTION_PARAMS params;
  params.methodID = TEXT_EDIT_GET_SELECTION;
  editor.call_behavior_method(&params);
  return {params.selection_start, params.selection_end};
}

bool Disabled(const ListPage& page, std::u16string_view id) { return page.Find(id).get_state(STATE_DISABLED); }

class PropertyListEditingTest : public ::testing::Test {
 protected:
  // Row numbers count the table's children, and the entries begin at 2.
  void MakeCurrent(UINT row) { page_.Behavior().SetCurrentRow(page_.Table(), page_.Row(row), 0, false, nullptr); }
  // The command's name is also the id of its button on the page, so one string finds both.
  bool Command(std::u16string_view name) { return page_.Behavior().OnCommand(name, page_.List(), page_.Find(name)); }

  ListPage page_{"pairs.htm"};
};

TEST_F(PropertyListEditingTest, TypingTheLastMissingValueOfTheNewRowAppendsAnother) {
  // An empty text still leaves the new row, at index 2, ready for typing.
  page_.SetValue(u"");
  page_.Type(2, 0, u"a");
  EXPECT_EQ(page_.RowCount(), 3u) << "one value is still missing";
  EXPECT_NE(page_.Row(2).get_attribute("empty"), nullptr);
  // The second value completes the row: it loses its "empty" mark, and a fresh row below takes the
  // mark over. GetValue leaves that fresh row out.
  page_.Type(2, 1, u"b");
  EXPECT_EQ(page_.DataRows(), (Rows{{u"a", u"b"}, {u"", u""}}));
  EXPECT_EQ(page_.Row(2).get_attribute("empty"), nullptr);
  EXPECT_NE(page_.Row(3).get_attribute("empty"), nullptr);
  EXPECT_EQ(page_.GetValue(), u"a:b");
  EXPECT_EQ(page_.TakeChangeNotices(), 3) << "each typed value and the end of the first edit";
}

TEST_F(PropertyListEditingTest, WithAddRowDisabledNoRowIsAppended) {
  // Has to be set before the value, because setting the value already adds the new row.
  page_.Table().set_attribute("add_row_disabled", u"");
  page_.SetValue(u"a:b");
  ASSERT_EQ(page_.RowCount(), 3u) << "no new row below the entries";
  page_.Type(2, 1, u"c");
  EXPECT_EQ(page_.RowCount(), 3u);
  EXPECT_EQ(page_.GetValue(), u"a:bc");
}

TEST_F(PropertyListEditingTest, EnterInAFilledCellMovesToTheNextRowWithItsTextSelected) {
  page_.SetValue(u"a:b;cc:d");
  // Enter moves from row 2 to row 3 in the same column, and both characters of "cc" end up
  // selected.
  page_.Focus(2, 0);
  EXPECT_TRUE(page_.Press(VK_RETURN));
  EXPECT_TRUE(page_.Row(3).get_state(STATE_CURRENT));
  EXPECT_TRUE(Focused(page_.Editor(3, 0)));
  EXPECT_EQ(Selection(page_.Editor(3, 0)), (std::pair<UINT, UINT>{0, 2}));
  EXPECT_EQ(page_.TakeChangeNotices(), 2) << "the move and the end of the edit";
}

TEST_F(PropertyListEditingTest, EnterInAnEmptyCellDoesNothing) {
  page_.SetValue(u"a:b");
  // Row 3 is the new row below the only entry, so its cell is empty; the key is left unhandled and
  // the focus stays.
  page_.Focus(3, 0);
  EXPECT_FALSE(page_.Press(VK_RETURN));
  EXPECT_TRUE(Focused(page_.Editor(3, 0)));
  EXPECT_EQ(page_.TakeChangeNotices(), 0);
}

TEST_F(PropertyListEditingTest, EnterInAPartlyFilledRowGoesToItsEmptyCell) {
  page_.SetValue(u"");
  page_.Type(2, 0, u"a");
  // The first cell is filled and the second isn't, so Enter stays in the row and goes to the gap.
  EXPECT_TRUE(page_.Press(VK_RETURN));
  EXPECT_TRUE(Focused(page_.Editor(2, 1)));
}

TEST_F(PropertyListEditingTest, TabInTheLastCellActsAsEnterAndElsewhereIsTheGrids) {
  page_.SetValue(u"a:b;c:d");
  page_.Focus(2, 0);
  // The result isn't checked here, since in the first cell Tab is left to the grid; what counts is
  // that row 3 doesn't become current.
  page_.Press(VK_TAB);
  EXPECT_FALSE(page_.Row(3).get_state(STATE_CURRENT));
  page_.Focus(2, 1);
  EXPECT_TRUE(page_.Press(VK_TAB));
  EXPECT_TRUE(page_.Row(3).get_state(STATE_CURRENT));
  EXPECT_TRUE(Focused(page_.Editor(3, 0)));
  page_.Focus(2, 1);
  // The key is handed straight to the list, so only its own answer is seen and no other handler
  // can move the focus.
  KEY_PARAMS shiftTab;
  shiftTab.target = page_.Editor(2, 1);
  shiftTab.key_code = VK_TAB;
  shiftTab.alt_state = SHIFT_KEY_PRESSED;
  EXPECT_FALSE(page_.Behavior().handle_key(page_.List(), shiftTab)) << "Shift+Tab is not Enter";
  EXPECT_TRUE(Focused(page_.Editor(2, 1)));
}

TEST_F(PropertyListEditingTest, MoveButtonsFollowTheCurrentRow) {
  page_.SetValue(u"a:b;c:d;e:f");
  struct Case {
    UINT row;
    bool upDisabled;
    bool downDisabled;
  };
  // Rows 2 to 4 are the entries and row 5 is the new row. Row 4 can't go down because the new row
  // must stay last, and the new row itself can't move either way.
  const Case cases[] = {{2, true, false}, {3, false, false}, {4, false, true}, {5, true, true}};
  for (const Case& c : cases) {
    MakeCurrent(c.row);
    EXPECT_EQ(Disabled(page_, u"move_up"), c.upDisabled) << c.row;
    EXPECT_EQ(Disabled(page_, u"move_down"), c.downDisabled) << c.row;
  }
}

TEST_F(PropertyListEditingTest, MovingRowsKeepsTheirValuesAndTheCurrentRow) {
  page_.SetValue(u"a:b;c:d;e:f");
  MakeCurrent(3);
  EXPECT_TRUE(Command(u"move_up"));
  EXPECT_EQ(page_.GetValue(), u"c:d;a:b;e:f");
  EXPECT_TRUE(page_.Row(2).get_state(STATE_CURRENT));
  EXPECT_TRUE(Disabled(page_, u"move_up")) << "the row arrived at the top";
  // The command still answers true when there is nowhere to go; only the order stays the same.
  EXPECT_TRUE(Command(u"move_up"));
  EXPECT_EQ(page_.GetValue(), u"c:d;a:b;e:f") << "nothing above the first data row";

  MakeCurrent(3);
  EXPECT_TRUE(Command(u"move_down"));
  EXPECT_EQ(page_.GetValue(), u"c:d;e:f;a:b");
  EXPECT_TRUE(page_.Row(4).get_state(STATE_CURRENT));
  EXPECT_TRUE(Disabled(page_, u"move_down"));
  EXPECT_FALSE(Disabled(page_, u"move_up"));
  EXPECT_TRUE(Command(u"move_down"));
  EXPECT_EQ(page_.GetValue(), u"c:d;e:f;a:b") << "the new row stays last";
  // The moves add and lose nothing: three entries and the new row on top of the two rows that come
  // before them.
  EXPECT_EQ(page_.RowCount(), 6u);
}

TEST_F(PropertyListEditingTest, DeletingCheckedRowsKeepsTheNewRow) {
  page_.SetValue(u"a:b;c:d;e:f");
  page_.Row(2).set_state(STATE_CHECKED);
  // Row 5 is the new row. It is checked too, but the deletion must pass it over, and the whole
  // command posts a single notice.
  page_.Row(5).set_state(STATE_CHECKED);
  EXPECT_TRUE(Command(u"delete"));
  EXPECT_EQ(page_.DataRows(), (Rows{{u"c", u"d"}, {u"e", u"f"}, {u"", u""}}));
  EXPECT_EQ(page_.TakeChangeNotices(), 1);
}

TEST_F(PropertyListEditingTest, TheRowAfterTheLastCheckedOneBecomesCurrent) {
  page_.SetValue(u"a:b;c:d;e:f");
  page_.Row(3).set_state(STATE_CHECKED);
  EXPECT_TRUE(Command(u"delete"));
  EXPECT_EQ(page_.GetValue(), u"a:b;e:f");
  // With c:d gone, e:f moves up from row 4 to row 3 and is the one made current.
  EXPECT_TRUE(page_.Row(3).get_state(STATE_CURRENT));
}

TEST_F(PropertyListEditingTest, TheDeleteButtonOfAMultipleListFollowsTheCheckedRows) {
  page_.Table().set_attribute("multiple", u"");
  page_.SetValue(u"a:b");
  // Refreshes the buttons by hand. No row is checked yet, so Delete goes off; making row 2 current
  // is then enough to turn it on.
  page_.Behavior().NotifyParentWindow(page_.Table());
  EXPECT_TRUE(Disabled(page_, u"delete"));
  MakeCurrent(2);
  EXPECT_FALSE(Disabled(page_, u"delete"));
}

TEST_F(PropertyListEditingTest, NewFocusesTheNewRow) {
  page_.SetValue(u"a:b");
  EXPECT_TRUE(Command(u"new"));
  EXPECT_TRUE(page_.Row(3).get_state(STATE_CURRENT));
  EXPECT_TRUE(Focused(page_.Editor(3, 0)));
  // A name the list doesn't know is answered with false.
  EXPECT_FALSE(Command(u"unknown"));
}

TEST(PropertyListSecureArea, ARefusedPasswordStopsChangesAndDeletions) {
  // No engine to ask: the answer is no.
  ListPage page("pairs.htm", "secure_area");
  page.SetValue(u"a:b");
  // The typed letter stays in the cell, so the value reads a:bc, but no notice is posted. The
  // checked row then survives the deletion for the same reason.
  page.Type(2, 1, u"c");
  EXPECT_EQ(page.TakeChangeNotices(), 0);
  page.Row(2).set_state(STATE_CHECKED);
  page.Behavior().DeleteCheckedRows(page.List());
  EXPECT_EQ(page.GetValue(), u"a:bc");
}

TEST(PropertyListRowData, RowDataGoesWithItsRowAndAPageNumberNamesNothing) {
  struct Counted : PropertyListRowData {
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }
    int& alive_;
  };
  // Declared before the page so that it outlives it: row data destroyed along with the page would
  // still count down here.
  int alive = 0;
  ListPage page("pairs.htm");
  page.SetValue(u"a:b;c:d");
  ZmBehav_PropertyList& list = page.Behavior();
  // The list takes ownership of the data, so the counter shows exactly when each piece is
  // destroyed.
  list.AttachRowData(page.Row(2), std::make_unique<Counted>(alive));
  list.AttachRowData(page.Row(3), std::make_unique<Counted>(alive));
  ASSERT_EQ(alive, 2);
  // The attribute comes from the page and nothing was attached to this row, so the number must
  // give null and not be taken for row data.
  page.Row(4).set_attribute("p", u"12345");
  EXPECT_EQ(list.RowData(page.Row(4)), nullptr);
  page.Row(2).set_state(STATE_CHECKED);
  // Deleting row 2 destroys its data at once and leaves that of the other entry alone.
  list.DeleteCheckedRows(page.List());
  EXPECT_EQ(alive, 1);
  // Detaching the list destroys what is left, while the page itself is still open.
  list.detached(page.List());
  EXPECT_EQ(alive, 0);
}

}  // namespace
