// The list text in both directions and the adapters' calls and events on a list.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListPage.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "settings/interfaces/ZmCfg_ListView.h"

namespace {

using listtest::ListPage;
using listtest::Rows;

// Each case loads a stored text, compares the rows, and compares the text written from them. The
// written form may differ from the stored one, as the second to fourth cases show.
TEST(PropertyListText, TextRoundTripsThroughTheRows) {
  // The attributes go into the list element when the page is built, whereas quoted sets its
  // attribute on the table afterwards, before the value is loaded.
  struct Case {
    const char* listAttributes;
    bool quoted;
    std::u16string stored;
    Rows rows;
    std::u16string written;
  };
  // Either delimiter ends a value, and values fill the cells in turn: a;b;c;d gives two rows of
  // two. Empty values are skipped, so a::b fills one row, and a missing last value is written as
  // an empty one, c: for c. Of a longer tr_delimiter such as ,x only the comma is written.
  const Case cases[] = {
      {"", false, u"a:b;c:d", {{u"a", u"b"}, {u"c", u"d"}}, u"a:b;c:d"},
      {"", false, u"a;b;c;d", {{u"a", u"b"}, {u"c", u"d"}}, u"a:b;c:d"},
      {"", false, u"a::b", {{u"a", u"b"}}, u"a:b"},
      {"", false, u"a:b;c", {{u"a", u"b"}, {u"c", u""}}, u"a:b;c:"},
      {"tr_delimiter=\"newline\"", false, u"a:b\nc:d", {{u"a", u"b"}, {u"c", u"d"}}, u"a:b\nc:d"},
      {"td_delimiter=\"|\" tr_delimiter=\",x\"", false, u"a|b,c|d", {{u"a", u"b"}, {u"c", u"d"}}, u"a|b,c|d"},
      {"", true, u"\"x;y\":\"z\"", {{u"x;y", u"z"}}, u"\"x;y\":\"z\""},
  };
  for (const Case& c : cases) {
    ListPage page("pairs.htm", c.listAttributes);
    if (c.quoted) {
      page.Table().set_attribute("save_with_quotation_marks", u"true");
    }
    page.SetValue(c.stored);
    Rows expected = c.rows;
    // Loading leaves an empty new row below the entries, so each expectation gets one too. It
    // never reaches the written text.
    expected.push_back({u"", u""});
    EXPECT_EQ(page.DataRows(), expected) << crt::Utf16ToUtf8(c.stored);
    EXPECT_EQ(page.GetValue(), c.written) << crt::Utf16ToUtf8(c.stored);
  }
}

// A delimiter is added only when the text already has characters. With x emptied, nothing stands
// before y, so the result is y and not :y, and the column y came from is not recorded.
TEST(PropertyListText, NoDelimiterIsWrittenBeforeTheFirstCharacter) {
  ListPage page("pairs.htm");
  page.SetValue(u"x:y");
  page.Editor(2, 0).set_value(json::value(std::u16string_view(u"")));
  EXPECT_EQ(page.GetValue(), u"y");
}

// FillRows places values by position and keeps the empty one in the middle cell. Reading the text
// a::b skips it, so b moves from the third column to the second.
TEST(PropertyListText, AnEmptyValueKeepsItsDelimiterAndReadsBackAsNothing) {
  ListPage page("triple.htm");
  ZmBehav_PropertyList& list = page.Behavior();
  ASSERT_EQ(list.FillRows(page.List(), {u"a", u"", u"b"}), 0u);
  EXPECT_EQ(page.GetValue(), u"a::b");
  page.SetValue(page.GetValue());
  EXPECT_EQ(page.DataRows(), (Rows{{u"a", u"b", u""}, {u"", u"", u""}}));
}

// With one column the row delimiter alone separates values. Emptying the middle row gives a;;b,
// and loading that yields two entries, since nothing stands between the two delimiters.
TEST(PropertyListText, EmptyValuesOfASingleColumnListStayDelimiters) {
  ListPage page("single.htm");
  page.SetValue(u"a;x;b");
  page.Editor(3, 0).set_value(json::value(std::u16string_view(u"")));
  EXPECT_EQ(page.GetValue(), u"a;;b");
  page.SetValue(page.GetValue());
  EXPECT_EQ(page.DataRows(), (Rows{{u"a"}, {u"b"}, {u""}}));
}

// The mark decides, not the contents: row 2 still holds a and b, yet only the second entry is
// written.
TEST(PropertyListText, RowsMarkedEmptyAreNeverWritten) {
  ListPage page("pairs.htm");
  page.SetValue(u"a:b;c:d");
  page.Row(2).set_attribute("empty", u"");
  EXPECT_EQ(page.GetValue(), u"c:d");
}

// A template row comes before the data in both pages. The header adds one more, which makes the
// first data row 2, or 1 when the list has no_header.
TEST(PropertyListText, FirstDataRowFollowsTheHeader) {
  ListPage withHeader("pairs.htm");
  ListPage withoutHeader("controls.htm");
  EXPECT_EQ(withHeader.Behavior().GetFirstDataRow(withHeader.List()), 2u);
  EXPECT_EQ(withoutHeader.Behavior().GetFirstDataRow(withoutHeader.List()), 1u);
  ASSERT_EQ(withoutHeader.Behavior().FillRows(withoutHeader.List(), {u"v", u"1", u"1", u"d", u"s"}), 0u);
  EXPECT_EQ(withoutHeader.GetValue(), u"v:1:1:d:s");
  // The attribute is looked up on each call, so removing it moves the first data row to 2 at once.
  // The only filled row, at index 1, then drops out of the text.
  withoutHeader.List().remove_attribute("no_header");
  EXPECT_EQ(withoutHeader.GetValue(), u"") << "row 1 is taken for the header";
}

TEST(PropertyListText, SetValueReplacesTheRowsAndKeepsOneNewRow) {
  ListPage page("pairs.htm");
  page.SetValue(u"a:b;c:d");
  // Loading the same text twice must not double the entries or leave the first load's new row
  // between them.
  page.SetValue(u"a:b;c:d");
  EXPECT_EQ(page.DataRows(), (Rows{{u"a", u"b"}, {u"c", u"d"}, {u"", u""}}));
  // Rows 2 and 3 hold the entries, so the new row is at 4. Its mark keeps it out of the written
  // text.
  EXPECT_TRUE(page.Row(4).get_attribute("empty") != nullptr) << "the new row";
  page.SetValue(u"");
  EXPECT_EQ(page.DataRows(), (Rows{{u"", u""}}));
  EXPECT_EQ(page.GetValue(), u"");
}

TEST(PropertyListText, WithoutTableOrTemplateTheListAnswersNoTable) {
  ListPage page("pairs.htm");
  ZmBehav_PropertyList& list = page.Behavior();
  // This list has a table but no row template to copy. The call must fail before it touches the
  // table, which keeps its one row.
  EXPECT_EQ(list.TextToList(page.Find(u"untemplated"), u"a"), ZmBehav_PropertyList::kNoTable);
  EXPECT_EQ(page.Find(u"untemplated").find_first(u"table").children_count(), 1u);
  // Takes the table away from the main list as well, so that the value request at the end also
  // meets a list without one.
  page.Table().destroy();
  page.Find(u"untemplated").destroy();
  std::u16string text;
  EXPECT_EQ(list.ListToText(page.Find(u"bare"), text, nullptr), ZmBehav_PropertyList::kNoTable);
  EXPECT_EQ(list.TextToList(page.Find(u"bare"), u"a"), ZmBehav_PropertyList::kNoTable);
  EXPECT_EQ(list.FillRows(page.Find(u"bare"), {u"a"}), ZmBehav_PropertyList::kNoTable);
  EXPECT_EQ(page.GetValue(), u"(unanswered)");
}

// The event's parameter carries the address of the caller's vector. Reading appends to it, so old
// stays in front, while writing replaces the rows with the vector's values.
TEST(PropertyListText, CellEventsReadAndBuildTheRows) {
  ListPage page("pairs.htm");
  page.SetValue(u"a:b;c:d");
  ZmCfg_ListView::Cells cells{u"old"};
  page.List().send_event(kListReadCells, reinterpret_cast<UINT_PTR>(&cells));
  EXPECT_EQ(cells, (ZmCfg_ListView::Cells{u"old", u"a", u"b", u"c", u"d"}));

  // Written again, as the main window loads its bound values again, the list shows the written entries once.
  ZmCfg_ListView::Cells written{u"e", u"f"};
  for (int write = 0; write < 2; ++write) {
    page.List().send_event(kListWriteCells, reinterpret_cast<UINT_PTR>(&written));
    EXPECT_EQ(page.DataRows(), (Rows{{u"e", u"f"}, {u"", u""}}));
  }

  const UINT before = page.RowCount();
  // A parameter of 0 means no vector. Both events must then leave the rows alone and not follow
  // the null address.
  page.List().send_event(kListReadCells, 0);
  page.List().send_event(kListWriteCells, 0);
  EXPECT_EQ(page.RowCount(), before) << "a null list does nothing";
}

TEST(PropertyListText, ListModeQuotesEditBoxesOnly) {
  ListPage page("pairs.htm");
  page.Table().set_attribute("save_with_quotation_marks", u"true");
  page.SetValue(u"a:b");
  ZmCfg_ListView::Cells cells;
  page.List().send_event(kListReadCells, reinterpret_cast<UINT_PTR>(&cells));
  // The quotation marks become part of each cell's string, so a caller that reads the cells
  // receives three characters for a.
  EXPECT_EQ(cells, (ZmCfg_ListView::Cells{u"\"a\"", u"\"b\""}));
}

// The event has two uses. Without a parameter it puts the list's text into the preview; with a
// vector it fills the vector with the values and leaves the preview blank.
TEST(PropertyListText, PreviewShowsTheListText) {
  ListPage page("single.htm");
  page.SetValue(u"x;y");
  EXPECT_EQ(page.Find(u"preview").text(), u"x;y") << "reading a text shows it";
  page.Editor(2, 0).set_value(json::value(std::u16string_view(u"z")));
  page.List().send_event(kShowPreviewEvent);
  EXPECT_EQ(page.Find(u"preview").text(), u"z;y");
  ZmCfg_ListView::Cells cells;
  page.List().send_event(kShowPreviewEvent, reinterpret_cast<UINT_PTR>(&cells));
  EXPECT_EQ(page.Find(u"preview").text(), u"") << "with a list the text stays empty";
  EXPECT_EQ(cells, (ZmCfg_ListView::Cells{u"z", u"y"}));
}

// The id contains a quote and a bracket. Put into a selector as it is, it would close the
// attribute test and go on to match elements with an id; quoted, it matches none and the preview
// stays empty.
TEST(PropertyListText, PreviewIdFromThePageIsQuoted) {
  ListPage page("single.htm");
  page.Table().set_attribute("preview_element", u"preview\"], [id");
  page.SetValue(u"x");
  EXPECT_EQ(page.Find(u"preview").text(), u"");
}

}  // namespace
