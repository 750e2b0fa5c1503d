/*
 * Checks both forms of TrimRight: the one taking a view with a table, the one taking a pointer and
 * a length with single calls.
 */
#include "utilities/TrimRight.h"

#include <gtest/gtest.h>

namespace {

struct TrimRow {
  std::u16string text;
  std::u16string characters;
  std::u16string expected;
};

TEST(TrimRight, RemovesOnlyTrailingCharactersOfTheSet) {
  // Set characters at the front or in the middle stay, and an empty set removes nothing. "xyz"
  // counts as single characters, not as a suffix, so "abcx" loses its "x".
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

TEST(TrimRight, SetGivenByLengthOrUpToItsZero) {
  std::u16string commas = u",,,";
  EXPECT_EQ(TrimRight(commas, u",", -1), u"");
  std::u16string plain = u"a,b";
  EXPECT_EQ(TrimRight(plain, u",", -1), u"a,b");
  std::u16string counted = u"list;,";
  // Only the first two characters, "," and ";", belong to the set here.
  EXPECT_EQ(TrimRight(counted, u",;x", 2), u"list");
  // The answer is the very string passed in, not a copy.
  EXPECT_EQ(&TrimRight(counted, u",", 1), &counted);
}

}  // namespace
