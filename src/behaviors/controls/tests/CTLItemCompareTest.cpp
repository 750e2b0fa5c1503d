// How two rows compare: empty texts last in both directions, digit texts as integers of any length
// (largest first when ascending), other texts ignoring case; the direction turns only the last two round.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TreeListTesting.h"

namespace {

using treelisttest::TestRow;

// One pair of texts with the exact result expected from Compare in each direction; the results are
// -1, 0 or 1, not just a sign.
struct CompareCase {
  const char* name;
  std::optional<std::u16string> own;    // nothing: the row has no text in the column
  std::optional<std::u16string> other;  // nothing: the row has no text in the column
  int ascending;
  int descending;
};

// The text under test goes into column 1, behind the key in column 0. Without a text the row has
// no column 1 at all, which is a different case from an empty text there.
TestRow RowWith(const std::optional<std::u16string>& text) {
  return TestRow(text ? std::vector<std::u16string>{u"key", *text} : std::vector<std::u16string>{u"key"});
}

class CompareTable : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareTable, AnswersInBothDirections) {
  const CompareCase& test = GetParam();
  const TestRow own = RowWith(test.own);
  const TestRow other = RowWith(test.other);
  EXPECT_EQ(own.Compare(&other, {.column = 1, .ascending = true}), test.ascending);
  EXPECT_EQ(own.Compare(&other, {.column = 1, .ascending = false}), test.descending);
}

// Far beyond the range of a 64-bit integer, so these cases hold only while the digits are compared
// as text and not converted.
const std::u16string kThirtyDigits = u"123456789012345678901234567890";

// "10" against "9" is longer, so it is the larger number, and the negation makes it -1 when
// ascending. "10" against "9a" is compared as text, where '1' comes before '9'. "007" loses its
// zeros and equals "7"; "0" and "000" both become empty and are equal. An empty text against a
// filled one returns before the direction is applied, which is why both results are the same.
INSTANTIATE_TEST_SUITE_P(Rows, CompareTable,
                         testing::Values(CompareCase{"LargerNumberFirstWhenAscending", u"10", u"9", -1, 1},
                                         CompareCase{"SmallerNumberLastWhenAscending", u"9", u"10", 1, -1},
                                         CompareCase{"TextsInAlphabeticalOrder", u"a", u"b", -1, 1},
                                         CompareCase{"CaseIgnored", u"ABC", u"abc", 0, 0},
                                         CompareCase{"ADigitTextAgainstAMixedOneComparesAsText", u"10", u"9a", -1, 1},
                                         CompareCase{"LeadingZerosDoNotCount", u"007", u"7", 0, 0},
                                         CompareCase{"ThirtyDigitsAgainstTwoWithoutOverflow", kThirtyDigits, u"99", -1,
                                                     1},
                                         CompareCase{"TwoDigitsAgainstThirty", u"99", kThirtyDigits, 1, -1},
                                         CompareCase{"SameLengthNumbersByTheirDigits",
                                                     u"123456789012345678901234567891", kThirtyDigits, -1, 1},
                                         CompareCase{"ZerosAreEqual", u"0", u"000", 0, 0},
                                         CompareCase{"OwnEmptyGoesLastInBothDirections", u"", u"a", 1, 1},
                                         CompareCase{"OtherEmptyGoesLastInBothDirections", u"5", u"", -1, -1},
                                         CompareCase{"TwoEmptyTextsAreEqual", u"", u"", 0, 0},
                                         CompareCase{"OwnNullText", std::nullopt, u"a", 0, 0},
                                         CompareCase{"OtherNullText", u"a", std::nullopt, 0, 0}),
                         [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

// The null check comes first in Compare, before the texts and the direction are looked at.
TEST(CompareRows, NoOtherRowAnswersOneInBothDirections) {
  const TestRow own({u"key", u"a"});
  EXPECT_EQ(own.Compare(nullptr, {.column = 1, .ascending = true}), 1);
  EXPECT_EQ(own.Compare(nullptr, {.column = 1, .ascending = false}), 1);
}

// The base class answers null for a text in any column, and Compare gives 0 as soon as one text is
// null. The different icon indexes play no part in it.
TEST(CompareRows, ABaseRowHasNoTextsAndComparesEqual) {
  const CTLItem plain(-1);
  const CTLItem other(3);
  EXPECT_EQ(plain.Compare(&other, {.column = 0, .ascending = true}), 0);
  EXPECT_EQ(plain.GetKey(), nullptr);
  EXPECT_FALSE(plain.IsEqual(&other));
  EXPECT_EQ(other.iconIndex, 3);
  EXPECT_EQ(plain.textColor, GetSysColor(COLOR_WINDOWTEXT));
}

}  // namespace
