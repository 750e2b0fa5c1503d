/*
 * Checks the splitting with a table in which each text is cut twice, with the separator as a
 * string and as a zero-terminated pointer, and both must give the same pieces. A second test
 * covers access by index.
 */
#include "utilities/WStringList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

struct SplitRow {
  std::u16string text;
  std::u16string separator;
  std::vector<std::u16string> pieces;
};

// Copies the pieces into a vector, which can be compared with the expected row in one step.
std::vector<std::u16string> Pieces(const WStringList& list) { return {list.begin(), list.end()}; }

TEST(WStringList, KeepsEveryPieceBetweenSeparatorsWhicheverWayTheSeparatorIsGiven) {
  // Separators at the start, at the end or side by side each leave an empty piece. In "a|||b" the
  // match is taken from the left, so the spare bar goes to the second piece.
  const SplitRow rows[] = {
      {u"a,,b,", u",", {u"a", u"", u"b", u""}},
      {u"", u",", {u""}},
      {u"no separator here", u",", {u"no separator here"}},
      {u",", u",", {u"", u""}},
      {u"E: [STICK]||7||3", u"||", {u"E: [STICK]", u"7", u"3"}},
      {u"a|||b", u"||", {u"a", u"|b"}},
      {u"a,b", u"", {u"a,b"}},
  };
  for (const SplitRow& row : rows) {
    // Names the failing row, since all rows share one test.
    const std::string label = crt::Utf16ToUtf8(row.text) + " / " + crt::Utf16ToUtf8(row.separator);
    EXPECT_EQ(Pieces(WStringList(row.text, row.separator)), row.pieces) << label;
    EXPECT_EQ(Pieces(WStringList(row.text, row.separator.c_str())), row.pieces) << label;
  }
  // A null pointer acts as an empty separator and leaves the text whole.
  EXPECT_EQ(Pieces(WStringList(u"a,b", static_cast<const char16_t*>(nullptr))), std::vector<std::u16string>{u"a,b"});
}

TEST(WStringList, GivesItsPiecesByIndex) {
  // The pieces are not trimmed, and the space and colon inside the second one are ordinary
  // characters.
  const WStringList list(u"0,E: [STICK],7,3", u",");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1], u"E: [STICK]");
  EXPECT_EQ(list[3], u"3");
}

}  // namespace
