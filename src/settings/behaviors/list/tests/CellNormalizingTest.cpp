// The end of a cell's edit puts typed addresses, paths and extensions into their stored form.

#include "settings/behaviors/list/CellNormalizing.h"

#include <string>

#include <gtest/gtest.h>

#include "ListPage.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/elements/ValueText.h"

namespace {

using htmlayout::dom::element;
using listtest::ListPage;

// The values serve as child indexes within a row, so their order must match the cells of the
// fixture page.
enum Column : size_t { kUrl, kExclusion, kExtension, kFrom, kTo };

class CellNormalizingTest : public ::testing::Test {
 protected:
  // With an empty value the list's row 2 is the new row, which the helpers below rely on.
  CellNormalizingTest() { page_.SetValue(u""); }

  // Types the text into the new row's cell and ends the edit; the cell's text afterwards.
  std::u16string Commit(size_t column, std::u16string_view text) {
    element editor = page_.Editor(2, column);
    // The value is set without typing or a focus change, so the explicit commit alone does the
    // rewriting.
    editor.set_value(json::value(text));
    committed_ = page_.Behavior().CommitCellEdit(editor);
    return Text(column);
  }
  std::u16string Text(size_t column) const { return htmlui::ValueText(page_.Editor(2, column).get_value().raw()); }
  // The mark counts by its presence, whatever its value.
  bool Invalid(size_t column) const { return page_.Editor(2, column).get_attribute("invalid") != nullptr; }

  ListPage page_{"normalize.htm"};
  bool committed_ = false;
};

TEST_F(CellNormalizingTest, UrlCellsBecomePatterns) {
  struct Case {
    std::u16string typed;
    std::u16string stored;
  };
  const Case cases[] = {
      {u"example.com", u"http://example.com*"},
      {u"*x?", u"*x?"},
      {u"*x", u"*x*"},
      {u"https://x/?", u"https://x/?"},
      {u"HTTP://Site", u"HTTP://Site*"},
      {u"?ab*", u"?ab*"},
      {u"ftp://x", u"http://ftp://x*"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Commit(kUrl, c.typed), c.stored) << crt::Utf16ToUtf8(c.typed);
  }
}

TEST_F(CellNormalizingTest, ExtensionCellsLoseTheirDot) {
  struct Case {
    std::u16string typed;
    std::u16string stored;
  };
  // The two-character texts ".a" and "*." stay as typed, while the longer ".exe" and "*.exe" are
  // cut to "exe".
  const Case cases[] = {{u"*.exe", u"exe"}, {u".exe", u"exe"}, {u"ab", u"ab"}, {u".a", u".a"}, {u"*.", u"*."}};
  for (const Case& c : cases) {
    EXPECT_EQ(Commit(kExtension, c.typed), c.stored) << crt::Utf16ToUtf8(c.typed);
  }
}

TEST_F(CellNormalizingTest, ExclusionsEndingInASeparatorGetAMask) {
  struct Case {
    std::u16string typed;
    std::u16string stored;
  };
  // A colon and both slashes count as separators; a path ending in a name is left alone.
  const Case cases[] = {
      {u"C:\\Data\\", u"C:\\Data\\*"}, {u"D:", u"D:*"}, {u"x/", u"x/*"}, {u"C:\\no such", u"C:\\no such"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Commit(kExclusion, c.typed), c.stored) << crt::Utf16ToUtf8(c.typed);
  }
}

TEST_F(CellNormalizingTest, AddressesAreRewrittenCanonically) {
  EXPECT_EQ(Commit(kFrom, u"2001:0db8:0000:0000:0000:0000:0000:0001"), u"2001:db8::1");
  EXPECT_FALSE(Invalid(kFrom));
  EXPECT_EQ(Text(kTo), u"2001:db8::1") << "a valid start address fills an empty end";
  EXPECT_EQ(page_.Table().child(2).child(kTo).get_attribute("empty"), nullptr);

  // Builds on the first half: the end address filled there must survive a new start address.
  EXPECT_EQ(Commit(kFrom, u"10.0.0.1"), u"10.0.0.1");
  EXPECT_EQ(Text(kTo), u"2001:db8::1") << "an end already given stays";
}

TEST_F(CellNormalizingTest, AnInvalidAddressIsMarkedAndKept) {
  EXPECT_EQ(Commit(kFrom, u"300.1.1.1"), u"300.1.1.1");
  // The edit still counts as committed; only the mark tells that 300 is no valid part of an
  // address.
  EXPECT_TRUE(committed_);
  EXPECT_TRUE(Invalid(kFrom));
  EXPECT_EQ(Text(kTo), u"") << "nothing is copied";
  EXPECT_EQ(Commit(kFrom, u"10.1.1.1"), u"10.1.1.1");
  EXPECT_FALSE(Invalid(kFrom)) << "a valid address clears the mark";
}

TEST_F(CellNormalizingTest, AnEmptyCellIsNotCommitted) {
  EXPECT_EQ(Commit(kUrl, u""), u"");
  EXPECT_FALSE(committed_);
  EXPECT_NE(page_.Table().child(2).child(kUrl).get_attribute("empty"), nullptr);
}

TEST_F(CellNormalizingTest, LeavingACellCommitsIt) {
  page_.Type(2, kUrl, u"example.com");
  // Moving the focus is the only trigger here, so the list's own event handling has to make the
  // commit.
  page_.Focus(2, kExtension);
  EXPECT_EQ(Text(kUrl), u"http://example.com*");
}

TEST(NormalizeIpAddress, EmptyIsValidAndUnchanged) {
  std::u16string text;
  // Called directly, because an empty cell is not committed and Commit could not show this result.
  EXPECT_TRUE(NormalizeIpAddress(text));
  EXPECT_EQ(text, u"");
}

}  // namespace
