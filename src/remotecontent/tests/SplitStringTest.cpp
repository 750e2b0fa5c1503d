/*
 * Checks SplitString row by row: delimiters form a set of single characters, empty pieces stay or
 * go by the flag, and the pieces come back in text order.
 */
#include "remotecontent/services/SplitString.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::u16string>;

struct SplitRow {
  std::u16string text;
  std::u16string delimiters;
  bool keepEmpty;
  Pieces expected;
};

TEST(SplitString, CutsAtEveryDelimiter) {
  const SplitRow rows[] = {
      {u"Zemro,1,0", u",", true, {u"Zemro", u"1", u"0"}},
      {u"a,,b", u",", true, {u"a", u"", u"b"}},
      {u"a,,b", u",", false, {u"a", u"b"}},
      {u"a,b,", u",", true, {u"a", u"b", u""}},
      {u",a", u",", true, {u"", u"a"}},
      {u"", u",", true, {u""}},
      {u"", u",", false, {}},
      {u"a;b c", u"; ", false, {u"a", u"b", u"c"}},
      {u"abc", u"", true, {u"abc"}},
  };
  for (const SplitRow& row : rows) {
    EXPECT_EQ(SplitString(row.text, row.delimiters, row.keepEmpty), row.expected);
  }
}

}  // namespace
