/*
 * Runs each pair of names through both NamesEqual and FoldName, which must give the same verdict.
 */
#include "machine/NameFold.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

struct FoldCase {
  std::u16string left;
  std::u16string right;
  bool equal;
};

class NameFoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(NameFoldTest, ComparesWithoutRegardToCase) {
  EXPECT_EQ(NamesEqual(GetParam().left, GetParam().right), GetParam().equal);
  // Folded names can serve as lookup keys only if they are equal exactly when NamesEqual says so.
  EXPECT_EQ(FoldName(GetParam().left) == FoldName(GetParam().right), GetParam().equal);
}

// Accented Latin and Cyrillic pairs would fail under ASCII-only folding; "ab" against "a" catches
// a comparison that stops at the shorter name.
INSTANTIATE_TEST_SUITE_P(Names, NameFoldTest,
                         ::testing::Values(FoldCase{u"Program Files", u"PROGRAM FILES", true},
                                           FoldCase{u"défs", u"DÉFS", true}, FoldCase{u"файл", u"ФАЙЛ", true},
                                           FoldCase{u"a", u"b", false}, FoldCase{u"ab", u"a", false},
                                           FoldCase{u"", u"", true}));

}  // namespace
}  // namespace machine
