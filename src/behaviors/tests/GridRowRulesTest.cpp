#include "behaviors/GridRowRules.h"

#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace grid_rules {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two header rows, then data rows 2 to 6 of which 2 and 5 are hidden.
const Hidden kRows = {false, false, true, false, false, true, false};

TEST(GridRowRulesTest, KeysSkipHiddenRowsAndNeverReachTheHeader) {
  EXPECT_EQ(HomeRow(kRows, 2), 3U);
  EXPECT_EQ(EndRow(kRows, 2), 6U);
  EXPECT_EQ(RowAbove(kRows, 2, 6), 4U);
  EXPECT_EQ(RowAbove(kRows, 2, 3), std::nullopt);
  EXPECT_EQ(RowAbove(kRows, 2, std::nullopt), 6U);
  EXPECT_EQ(RowBelow(kRows, 2, 4), 6U);
  EXPECT_EQ(RowBelow(kRows, 2, 6), std::nullopt);
  EXPECT_EQ(RowBelow(kRows, 2, std::nullopt), 3U);
  EXPECT_EQ(EndRow({false, true}, 1), std::nullopt);
  EXPECT_EQ(HomeRow({}, 0), std::nullopt);
  EXPECT_EQ(RowAbove({false, false}, 0, 0), std::nullopt);
}

TEST(GridRowRulesTest, RangeRunsFromTheFarEndDownAndNotIntoTheHeader) {
  EXPECT_THAT(RangeRows(kRows, 2, 6, 3), ElementsAre(6, 4, 3));
  EXPECT_THAT(RangeRows(kRows, 2, 3, 6), ElementsAre(6, 4, 3));
  // No anchor counts as row 0, raised to the first data row.
  EXPECT_THAT(RangeRows(kRows, 2, 4, 0), ElementsAre(4, 3));
  EXPECT_THAT(RangeRows(kRows, 2, 5, 5), IsEmpty());
}

// Rows of 20 pixels from 0 down, in a view from 100 to 200.
std::vector<RowExtent> Rows(size_t count) {
  std::vector<RowExtent> rows;
  for (size_t i = 0; i < count; ++i) {
    rows.push_back({i, static_cast<int>(20 * i), static_cast<int>(20 * i + 20)});
  }
  return rows;
}

TEST(GridRowRulesTest, PagesStopAtTheRowBeforeTheOnePastTheLimit) {
  // Up: the limit is 0; no row lies above it, so the visit runs out at the first row.
  EXPECT_EQ(PageUpRow(Rows(20), 100, 200), 0U);
  // Down: the limit is 300; row 15 ends past it, so row 14 is taken.
  EXPECT_EQ(PageDownRow(Rows(20), 100, 200), 14U);
  EXPECT_EQ(PageDownRow(Rows(5), 100, 200), 4U);
  EXPECT_EQ(PageUpRow(Rows(20), 300, 400), 10U);
  // The first row visited already past the limit is taken itself.
  EXPECT_EQ(PageDownRow({{7, 500, 520}}, 100, 200), 7U);
  EXPECT_EQ(PageUpRow({}, 100, 200), std::nullopt);
  EXPECT_EQ(PageDownRow({}, 100, 200), std::nullopt);
}

}  // namespace
}  // namespace grid_rules
