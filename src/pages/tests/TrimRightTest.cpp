/*
 * Runs TrimRight, which edits its string in place, over a table of inputs and compares the
 * results.
 */
#include "pages/TrimRight.h"

#include <gtest/gtest.h>

namespace {

struct TrimRow {
  std::u16string text;
  std::u16string characters;
  std::u16string expected;
};

// The row with "xyz" shows that the characters form a set, not a suffix: "abcx" becomes "abc".
TEST(TrimRight, RemovesOnlyTrailingCharactersOfTheSet) {
  const TrimRow rows[] = {
      {u"", u" \t", u""},
      {u"   ", u" ", u""},
      {u"path \t \t", u" \t", u"path"},
      {u" \tpath", u" \t", u" \tpath"},
      {u"a b  ", u" ", u"a b"},
      {u"value\\\\", u"\\", u"value"},
      {u"abc", u"", u"abc"},
      {u"abcx", u"xyz", u"abc"},
  };
  for (const TrimRow& row : rows) {
    std::u16string text = row.text;
    TrimRight(text, row.characters);
    EXPECT_EQ(text, row.expected);
  }
}

}  // namespace
