/*
 * Checks the ASCII-only comparison with a table and the UTF-8 conversions with literal bytes,
 * among them embedded zeros, a lone surrogate and an invalid byte.
 */
#include "utilities/TextHelpers.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct CompareRow {
  std::u16string first;
  std::u16string second;
  size_t count;
  int expected;
};

TEST(CompareNoCaseAsciiN, FoldsOnlyAsciiLetters) {
  // "abcX" and "ABCy" differ only in their fourth unit, so they are equal for a count of 3 and
  // ordered for 4. In the last row the difference lies behind a zero, which must not end the
  // comparison.
  const CompareRow rows[] = {
      {u"Groups", u"gROUPS", 6, 0},
      {u"abcX", u"ABCy", 3, 0},
      {u"abcX", u"ABCy", 4, -1},
      {u"b", u"A", 1, 1},
      {u"[", u"a", 1, -1},            // '[' (0x5B) sorts before 'a' once 'A' is folded down
      {u"\u00c4", u"\u00e4", 1, -1},  // letters beyond ASCII are not folded
      {u"x", u"y", 0, 0},
      {std::u16string(u"a\0b", 3), std::u16string(u"a\0c", 3), 3, -1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CompareNoCaseAsciiN(row.first.c_str(), row.second.c_str(), row.count), row.expected);
    // Swapping the texts must flip the sign, which also shows that both sides are folded alike.
    EXPECT_EQ(CompareNoCaseAsciiN(row.second.c_str(), row.first.c_str(), row.count), -row.expected);
  }
}

TEST(Utf8Helpers, ConvertBothWays) {
  // The expected bytes are split into two literals because a hex escape takes every hex digit
  // after it and would swallow the "e".
  EXPECT_EQ(ToUtf8(u"Gr\u00fc\u00dfe \U0001F600"),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf8(u""), "");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8("Gr\xC3\xBC\xC3\x9F"
                     "e",
                     -1),
            u"Gr\u00fc\u00dfe");
  EXPECT_EQ(FromUtf8("abc", 2), u"ab");
  // An explicit length carries the zero across, where -1 would stop at it.
  EXPECT_EQ(FromUtf8(std::string("a\0b", 3).data(), 3), std::u16string(u"a\0b", 3));
  EXPECT_EQ(FromUtf8("abc", 0), u"");
  EXPECT_EQ(FromUtf8("\xFF", 1), u"\uFFFD");
}

}  // namespace
