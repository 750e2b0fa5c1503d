/*
 * Checks MulDiv against a table of products and quotients, covering rounding, signs, a zero
 * divisor and results that do not fit.
 */
#include "win32/MulDiv.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroAndAnswersMinusOneForNoDivisorOrOverflow) {
  struct Case {
    int number;
    int numerator;
    int denominator;
    int result;
  };
  // 10 * 1 / 4 is 2.5 and gives 3. 0x7FFFFFFF * 2 / 2 succeeds, so the product must not be cut to
  // 32 bits.
  const Case cases[] = {
      {200, 144, 96, 300},
      {10, 1, 4, 3},
      {-10, 1, 4, -3},
      {10, -1, 4, -3},
      {10, 1, -4, -3},
      {-10, -1, -4, -3},
      {9, 1, 4, 2},
      {5, 1, 0, -1},
      {0x7FFFFFFF, 2, 1, -1},
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
      {-0x7FFFFFFF - 1, 1, 1, -0x7FFFFFFF - 1},
      {0x40000000, 0x40000000, 0x40000000, 0x40000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

}  // namespace
