/*
 * Checks case folding that touches ASCII letters only, for wide and narrow text. Comparison and
 * search run over tables whose rows hold the inputs and the exact result, so a new case is a new
 * row. Non-ASCII letters appear throughout to show that they pass unchanged and compare by value.
 */
#include "crt/CaseFold.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CaseFold, ChangesAsciiLettersOnly) {
  // The characters '@', '[' and, below, '`' and '{' sit right beside the letter ranges, so a range
  // one too wide fails here.
  EXPECT_EQ(crt::AsciiToLower(u"Zemro \u00C9T\u00C9 [X]_@"), u"zemro \u00C9t\u00C9 [x]_@");
  EXPECT_EQ(crt::AsciiToUpper(u"zemro \u00e9t\u00e9 {x}`"), u"ZEMRO \u00e9T\u00e9 {X}`");
  EXPECT_EQ(crt::AsciiToLower(std::string("Setup.INI \xC3\x89")), "setup.ini \xC3\x89");
  EXPECT_EQ(crt::AsciiToUpper("a-z"), "A-Z");
  // Being evaluated by the compiler, this also requires the single-character forms to stay
  // constexpr.
  static_assert(crt::AsciiToLower(u'Q') == u'q' && crt::AsciiToUpper('q') == 'Q');
}

struct CompareRow {
  std::u16string left;
  std::u16string right;
  int expected;
};

TEST(CaseFold, ComparesAsTheHomePlatformDoes) {
  const CompareRow rows[] = {
      {u"Settings", u"settings", 0},
      {u"", u"", 0},
      {u"abc", u"ABD", -1},
      {u"abc", u"ab", 1},
      {u"AB", u"abc", -1},
      // Lower-case folding puts '_' (0x5F) before the letters, whichever case they are in.
      {u"_", u"A", -1},
      {u"_", u"a", -1},
      {u"\u00e9", u"\u00c9", 1},
      {u"Z", u"\u00e9", -1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(crt::CompareIgnoreAsciiCase(row.left, row.right), row.expected);
    // Swapping the sides must flip the sign exactly, so results have to be -1, 0 or 1.
    EXPECT_EQ(crt::CompareIgnoreAsciiCase(row.right, row.left), -row.expected);
    EXPECT_EQ(crt::EqualsIgnoreAsciiCase(row.left, row.right), row.expected == 0);
  }
}

TEST(CaseFold, ComparesNarrowBytesUnsigned) {
  // As a signed char, 0xC3 would be negative and sort before 'a'.
  EXPECT_EQ(crt::CompareIgnoreAsciiCase("a", "\xC3\xA9"), -1);
  EXPECT_TRUE(crt::EqualsIgnoreAsciiCase("KEY", "key"));
  EXPECT_FALSE(crt::EqualsIgnoreAsciiCase("key", "keys"));
}

struct FindRow {
  std::u16string text;
  std::u16string part;
  size_t from;
  size_t expected;
};

TEST(CaseFold, FindsIgnoringCase) {
  constexpr size_t npos = std::u16string::npos;
  const FindRow rows[] = {
      {u"C:\\Program Files\\Zemro", u"program files", 0, 3},
      {u"abcABC", u"abc", 1, 3},
      {u"abc", u"", 0, 0},
      {u"abc", u"", 3, 3},
      {u"abc", u"", 4, npos},
      {u"abc", u"abcd", 0, npos},
      {u"abc", u"C", 3, npos},
      {u"", u"a", 0, npos},
  };
  // An empty part is found at the starting position up to and including the text's length, 3 for
  // "abc"; from 4 on nothing is found.
  for (const auto& row : rows) {
    EXPECT_EQ(crt::FindIgnoreAsciiCase(row.text, row.part, row.from), row.expected);
  }
  EXPECT_EQ(crt::FindIgnoreAsciiCase("Content-Type: x", "content-TYPE"), 0u);
}

}  // namespace
