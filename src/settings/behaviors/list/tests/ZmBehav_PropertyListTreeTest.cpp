/*
 * Checks a list shown as a tree, in which the first value of each row is its level: -1 makes a
 * leaf, any other number a parent row. The tests fill the table through FillRows and then act as
 * the user by changing an element's state and sending the event for it. The list answers by
 * setting attributes such as hidden, read_only and level on the rows, and the tests compare the
 * indexes of the rows that carry them. Depth is not stored anywhere else; which rows belong to a
 * parent follows from their order and levels.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListTree.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "ListPage.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"

namespace {

using htmlayout::dom::element;
using Values = ZmBehav_PropertyList::Values;

// Rows 3 to 9 once filled: level, name and the two choices of each.
const Values kTree = {
    u"1",  u"Programs", u"1", u"0",  //
    u"2",  u"Browsers", u"0", u"1",  //
    u"-1", u"Orchid",   u"1", u"0",  //
    u"-1", u"Fennec",   u"0", u"1",  //
    u"1",  u"Games",    u"0", u"0",  //
    u"-1", u"Chess",    u"0", u"0",  //
    u"0",  u"Other",    u"0", u"0",  //
};
// The header and the two row templates, one for parents and one for leaves, come before the data.
constexpr UINT kFirstRow = 3;

class ZmBehav_PropertyListTreeTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_PropertyListTreeTest() : AdapterTest(false) {
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load(listtest::FixtureHtml("tree.htm"));
    List().attach_event_handler(&htmlayout::event_handler::element_proc, &list_, ZmBehav_PropertyList::kListEvents);
  }

  element List() const { return Find(u"list"); }
  element Row(UINT index) const { return Find(u"table").child(index); }
  UINT RowCount() const { return Find(u"table").children_count(); }
  // The values are split by the number of columns: 28 values at four to a row give the seven rows
  // 3 to 9.
  void Fill() { ASSERT_EQ(list_.FillRows(List(), kTree), 0u); }
  // The rows from the first data row on that carry the attribute.
  std::vector<UINT> RowsWith(const char* attribute) const {
    // Holds indexes in the table, not positions among the data rows, so the first entry appears as
    // 3.
    std::vector<UINT> rows;
    for (UINT i = kFirstRow; i < RowCount(); ++i) {
      if (Row(i).get_attribute(attribute) != nullptr) {
        rows.push_back(i);
      }
    }
    return rows;
  }
  // The user checks or clears the row's toggle cell: checked folds the rows below away.
  void Fold(UINT row, bool folded) {
    element cell = Row(row).child(0);
    constexpr UINT kChecked = STATE_CHECKED;
    // The first argument names the bits to set, the second those to clear. The state is changed
    // before the event is sent, so the handler finds the new one.
    cell.set_state(folded ? kChecked : 0, folded ? 0 : kChecked, false);
    cell.send_event(BUTTON_STATE_CHANGED, 0, cell);
  }
  element Box(UINT row, int k) const { return Row(row).find_all(u"widget.radio")[k]; }
  // Simply flips the box, even one that is already chosen. Keeping exactly one box chosen in the
  // row is left to the list's handler.
  void Click(UINT row, int k) {
    element box = Box(row, k);
    const bool checked = box.get_state(STATE_CHECKED);
    constexpr UINT kChecked = STATE_CHECKED;
    box.set_state(checked ? 0 : kChecked, checked ? kChecked : 0, false);
    box.send_event(BUTTON_STATE_CHANGED, 0, box);
  }

  ZmBehav_PropertyListTree list_{*app_};
};

TEST_F(ZmBehav_PropertyListTreeTest, RowsTakeTheirTemplateAndLevelFromTheirFirstValue) {
  Fill();
  ASSERT_EQ(RowCount(), kFirstRow + 7);
  const char16_t* levels[] = {u"1", u"2", u"-1", u"-1", u"1", u"-1", u"0"};
  for (UINT i = 0; i < 7; ++i) {
    const element row = Row(kFirstRow + i);
    EXPECT_EQ(std::u16string(row.get_attribute("level")), levels[i]);
    EXPECT_EQ(row.test(u".parent"), levels[i] != std::u16string(u"-1")) << i;
    EXPECT_EQ(row.get_attribute("hidden"), nullptr);
    // A copied row must lose the attribute that marks its template, or it could be taken for the
    // template itself.
    EXPECT_EQ(row.get_attribute("parent_node_template"), nullptr);
    EXPECT_EQ(row.get_attribute("edge_node_template"), nullptr);
    EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(row.find_first(u".static")), levels[i]);
  }
  // Browsers has the choices 0 and 1, so its second box holds the 1. This shows that the values
  // after the level reach their own cells.
  EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(Box(kFirstRow + 1, 1)), u"1");
}

// Leading blanks and a sign are accepted and reading stops at the first other character, so -1x is
// still a leaf. Text without a number counts as 0, and a number too large for an int becomes the
// largest one.
TEST_F(ZmBehav_PropertyListTreeTest, ALevelIsTheNumberItsTextBeginsWith) {
  const struct {
    const char16_t* text;
    const char16_t* level;
  } cases[] = {
      {u" -1", u"-1"}, {u"-1x", u"-1"}, {u"+2", u"2"}, {u"x", u"0"}, {u"99999999999", u"2147483647"},
  };
  Values values;
  for (const auto& test : cases) {
    // Each row takes four values; a shorter group would shift the next level text into a wrong
    // column.
    values.insert(values.end(), {test.text, u"Name", u"0", u"0"});
  }
  ASSERT_EQ(list_.FillRows(List(), values), 0u);
  for (UINT i = 0; i < std::size(cases); ++i) {
    const auto& test = cases[i];
    const element row = Row(kFirstRow + i);
    EXPECT_EQ(std::u16string(row.get_attribute("level")), test.level) << crt::Utf16ToUtf8(test.text);
    EXPECT_EQ(row.test(u".parent"), std::u16string(test.level) != u"-1") << crt::Utf16ToUtf8(test.text);
  }
}

TEST_F(ZmBehav_PropertyListTreeTest, LeavesOfATemplateMarkedEmptyAreWrittenWithTheirLevels) {
  // A page marks its leaf template "empty" so that the new row below the entries is never written.
  Find(u"table").find_first(u"tr[edge_node_template]").set_attribute("empty", u"");
  Fill();
  // Filled leaves must not inherit the template's mark. If they did, Orchid, Fennec and Chess
  // would be missing from the text below.
  EXPECT_TRUE(RowsWith("empty").empty());
  VALUE_PARAMS params;
  params.methodID = GET_VALUE;
  ASSERT_TRUE(List().call_behavior_method(&params));
  const json::value text = json::value::from(params.val);
  ValueClear(&params.val);
  EXPECT_EQ(text.get_string(),
            u"1:Programs:1:0;2:Browsers:0:1;-1:Orchid:1:0;-1:Fennec:0:1;1:Games:0:0;-1:Chess:0:0;0:Other:0:0");
}

// The last row of level 1 is Games at index 7. It and all rows above it are locked, while Chess
// and Other below it are not.
TEST_F(ZmBehav_PropertyListTreeTest, RowsDownToTheLastTopLevelEntryAreReadOnly) {
  Fill();
  EXPECT_EQ(RowsWith("read_only"), (std::vector<UINT>{3, 4, 5, 6, 7}));
}

// The branch runs from the row below the parent to the next row of level 1. Folding Programs at 3
// therefore hides 4 to 6 and stops before Games at 7.
TEST_F(ZmBehav_PropertyListTreeTest, AFirstLevelParentFoldsItsBranchAway) {
  Fill();
  Fold(3, true);
  EXPECT_EQ(RowsWith("hidden"), (std::vector<UINT>{4, 5, 6}));
  Fold(3, false);
  EXPECT_TRUE(RowsWith("hidden").empty());
}

// Row 4 is folded first and never unfolded. Unfolding row 3 still shows rows 5 and 6, because it
// shows its whole branch whatever the parents inside it say.
TEST_F(ZmBehav_PropertyListTreeTest, UnfoldingShowsAlsoTheRowsOfAFoldedDeeperParent) {
  Fill();
  Fold(4, true);
  EXPECT_EQ(RowsWith("hidden"), (std::vector<UINT>{5, 6}));
  Fold(3, true);
  Fold(3, false);
  EXPECT_TRUE(RowsWith("hidden").empty());
}

// Row 9 is the last one and has nothing below it to hide, so the level of row 7 is changed as
// well: Chess at 8 stays visible whether row 7 has level -1 or 0.
TEST_F(ZmBehav_PropertyListTreeTest, ParentsOfLevelZeroOrMinusOneFoldNothing) {
  Fill();
  Fold(9, true);
  Row(7).set_attribute("level", u"-1");
  Fold(7, true);
  Row(7).set_attribute("level", u"0");
  Fold(7, true);
  EXPECT_TRUE(RowsWith("hidden").empty());
}

TEST_F(ZmBehav_PropertyListTreeTest, TheRadioBoxesOfARowAreOneChoice) {
  Fill();
  Click(8, 0);
  EXPECT_TRUE(Box(8, 0).get_state(STATE_CHECKED));
  Click(8, 1);
  EXPECT_TRUE(Box(8, 1).get_state(STATE_CHECKED));
  EXPECT_FALSE(Box(8, 0).get_state(STATE_CHECKED));
  // Clearing the chosen one leaves it chosen.
  Click(8, 1);
  EXPECT_TRUE(Box(8, 1).get_state(STATE_CHECKED));
  // Other rows keep their choices.
  EXPECT_TRUE(Box(3, 0).get_state(STATE_CHECKED));
}

TEST_F(ZmBehav_PropertyListTreeTest, NewRowsAreLeaves) {
  Fill();
  const element added = list_.AppendNewRow(List());
  ASSERT_TRUE(added.is_valid());
  EXPECT_EQ(std::u16string(added.get_attribute("level")), u"-1");
  EXPECT_EQ(added.get_attribute("edge_node_template"), nullptr);
  EXPECT_FALSE(added.test(u".parent"));

  // Gives the last row a parent's level to show that the new command does not take over the level
  // of the row above it.
  Row(RowCount() - 1).set_attribute("level", u"2");
  EXPECT_TRUE(list_.OnCommand(u"new", List(), nullptr));
  EXPECT_EQ(std::u16string(Row(RowCount() - 1).get_attribute("level")), u"-1");
  // The new row's editor gets the focus, so the user can type the name at once.
  EXPECT_TRUE(Row(RowCount() - 1).find_first(u".edit_cur_item").get_state(STATE_FOCUS));
}

TEST_F(ZmBehav_PropertyListTreeTest, TheFirstDataRowFollowsTheTwoTemplates) {
  EXPECT_EQ(list_.GetFirstDataRow(List()), 3u);
  // The result follows the attribute, not the rows: the header is still in the table, yet only the
  // two templates are counted.
  List().set_attribute("no_header", u"");
  EXPECT_EQ(list_.GetFirstDataRow(List()), 2u);
}

}  // namespace
