// How the rows take their values per kind of control, and the template filler of dialogs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListPage.h"
#include "crt/Utf.h"
#include "settings/behaviors/list/FillTemplateTable.h"

namespace {

using htmlayout::dom::element;
using listtest::FixtureHtml;
using listtest::ListPage;

class FillRowCellsTest : public ::testing::Test {
 protected:
  // One row from the template, filled with the values.
  element Fill(std::vector<std::u16string> values) {
    // FillRows appends to the rows already there, so the row handed back is the last one. When the
    // values spill over into a second row, that is the second row and not the first.
    EXPECT_EQ(page_.Behavior().FillRows(page_.List(), values), 0u);
    return page_.Table().child(page_.RowCount() - 1);
  }
  static std::u16string Attribute(const element& he, const char* name) {
    // Keeps a missing attribute apart from one that is present but empty.
    const char16_t* value = he.get_attribute(name);
    return value != nullptr ? value : u"(none)";
  }

  ListPage page_{"controls.htm"};
};

TEST_F(FillRowCellsTest, EditableDropDownChoosesTheOptionWithThatValueOrShowsTheText) {
  struct Case {
    std::u16string value;
    std::u16string chosen;  // the text of the option made current; empty when none names the value
    std::u16string caption;
  };
  // The values hold characters that mean something inside a quoted selector. The fourth would read
  // as two selectors if it were pasted in as it stands, the second of them naming the pl"ain
  // option, yet it must count as plain text. The last one holds two backslashes, so it must not
  // match the option whose value has one.
  const Case cases[] = {
      {u"pl\"ain", u"Plain", u"Plain"},  {u"pl\\ain", u"Backslash", u"Backslash"},
      {u"custom", u"", u"custom"},       {u"x\"], option[val=\"pl\\\"ain", u"", u"x\"], option[val=\"pl\\\"ain"},
      {u"pl\\\\ain", u"", u"pl\\\\ain"},
  };
  for (const Case& c : cases) {
    // All cases share one page, so each adds a row of its own and checks only that row.
    const element row = Fill({c.value});
    const element dropdown = row.find_first(u"widget[editable]");
    const element current = dropdown.find_first(u"option:current");
    if (!c.chosen.empty()) {
      EXPECT_EQ(current.is_valid() ? current.text() : u"", c.chosen) << crt::Utf16ToUtf8(c.value);
    } else {
      // When no option has the value, the drop-down may have no current option or one with another
      // value; only a current option that claims this value is wrong.
      const char16_t* chosen = current.is_valid() ? current.get_attribute("val") : nullptr;
      EXPECT_TRUE(chosen == nullptr || c.value != chosen) << crt::Utf16ToUtf8(c.value);
    }
    EXPECT_EQ(Attribute(dropdown, "val"), c.value);
    EXPECT_EQ(dropdown.find_first(u"caption").text(), c.caption);
    EXPECT_EQ(Attribute(dropdown.find_first(u"caption"), "IDS"), u"(none)");
    EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(dropdown), c.value);
  }
}

TEST_F(FillRowCellsTest, OtherControlsTakeTheirValues) {
  // One value per control, in template order. The check box takes "1" as checked, the fourth
  // element keeps its value in "data" while showing a fixed text, and the last loses its double
  // quote, so sh"own reads back as shown.
  const element row = Fill({u"low", u"2", u"1", u"secret", u"sh\"own"});
  const std::vector<element> values = page_.Behavior().CollectValueElements(row);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(values[1]), u"2");
  EXPECT_TRUE(values[2].get_state(STATE_CHECKED));
  EXPECT_EQ(Attribute(values[3], "data"), u"secret");
  EXPECT_EQ(values[3].text(), u"hidden value");
  EXPECT_EQ(values[4].text(), u"shown");
  EXPECT_EQ(page_.GetValue(), u"low:2:1:secret:shown");

  // Three values for five elements: "0" clears the check box, and the elements that get no value
  // stay as they were cloned.
  const element cleared = Fill({u"low", u"1", u"0"});
  EXPECT_FALSE(page_.Behavior().CollectValueElements(cleared)[2].get_state(STATE_CHECKED));
  EXPECT_EQ(page_.Behavior().CollectValueElements(cleared)[4].text(), u"label") << "left as the template has it";
}

TEST_F(FillRowCellsTest, ValuesLeftOverStartTheNextRow) {
  const UINT before = page_.RowCount();
  // The template has five value elements, so the sixth value, "f", opens a second row.
  Fill({u"a", u"1", u"1", u"d", u"e", u"f"});
  EXPECT_EQ(page_.RowCount(), before + 2);
}

TEST_F(FillRowCellsTest, ADropDownWithMyValAnswersItUnchanged) {
  const element row = Fill({u"a", u"1"});
  element level = page_.Behavior().CollectValueElements(row)[1];
  // An attribute that is present but empty still wins: the answer is the empty text, and def_val
  // does not replace it. Once myVal is gone the chosen "1" comes back, and def_val stays unused
  // because that value isn't empty.
  level.set_attribute("myVal", u"");
  level.set_attribute("def_val", u"9");
  EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(level), u"");
  level.remove_attribute("myVal");
  EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(level), u"1");
}

TEST_F(FillRowCellsTest, AnEmptyValueGivesTheDefault) {
  const element row = Fill({u"a", u"1", u"1", u"", u""});
  element data = page_.Behavior().CollectValueElements(row)[3];
  // The fourth element was filled with an empty text, which is the case where def_val steps in.
  data.set_attribute("def_val", u"fallback");
  EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(data), u"fallback");
}

TEST(PropertyListRows, EditBoxesDropDoubleQuotes) {
  ListPage page("pairs.htm");
  // Quotes are dropped wherever they stand: a"b becomes ab and "c" becomes c, joined by the colon.
  ASSERT_EQ(page.Behavior().FillRows(page.List(), {u"a\"b", u"\"c\""}), 0u);
  EXPECT_EQ(page.GetValue(), u"ab:c");
}

TEST(PropertyListRows, OnlyTheFirstDataRowIsOpaque) {
  ListPage page("pairs.htm");
  // With an empty text, row 2 is the new row and also the first data row. After "a:b" the entry
  // takes row 2 and the new row moves to row 3, where it must not carry the mark.
  page.SetValue(u"");
  EXPECT_NE(page.Row(2).get_attribute("opaque"), nullptr);
  page.SetValue(u"a:b");
  EXPECT_EQ(page.Row(3).get_attribute("opaque"), nullptr);
}

TEST(PropertyListRows, ATemplateWithoutValueElementsAddsNoRows) {
  ListPage page("pairs.htm");
  // Without value elements a row would use up none of the values, so filling could never come to
  // an end by running out of them. The call must still report success and leave the two rows the
  // page started with.
  for (element cell : page.Table().find_all(u"tr[template] input")) {
    cell.destroy();
  }
  EXPECT_EQ(page.Behavior().FillRows(page.List(), {u"a", u"b"}), 0u);
  EXPECT_EQ(page.RowCount(), 2u);
}

TEST(FillTemplateTable, GroupsTheTextsByTheTemplatesCells) {
  ListPage page("controls.htm");
  const element table = page.Find(u"columns");
  // Three cells per row split four texts into 1, 2, 3 and 4. The second row has no text for its
  // other cells, so they keep the template's own, such as "b". The copies must also lose the
  // template's "hidden".
  FillTemplateTable(table, {u"1", u"2", u"3", u"4"});
  ASSERT_EQ(table.children_count(), 3u);
  EXPECT_EQ(table.child(1).child(0).text(), u"1");
  EXPECT_EQ(table.child(1).child(2).text(), u"3");
  EXPECT_EQ(table.child(2).child(0).text(), u"4");
  EXPECT_EQ(table.child(2).child(1).text(), u"b") << "a shorter last group fills only its first cells";
  EXPECT_EQ(table.child(2).get_attribute("hidden"), nullptr);

  // An empty list of texts adds no row and leaves the earlier ones in place.
  FillTemplateTable(table, {});
  EXPECT_EQ(table.children_count(), 3u);
  FillTemplateTable(page.Find(u"plain"), {u"1"});
  EXPECT_EQ(page.Find(u"plain").children_count(), 1u);
}

}  // namespace
