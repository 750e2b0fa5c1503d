/*
 * Checks UnsignedToWString at 0, just past the signed 32-bit maximum and at the unsigned maximum.
 */
#include "pages/services/UnsignedToWString.h"

#include <gtest/gtest.h>

namespace {

TEST(UnsignedToWString, WritesEveryValueInDecimal) {
  EXPECT_EQ(UnsignedToWString(0), u"0");
  EXPECT_EQ(UnsignedToWString(2147483648u), u"2147483648");
  EXPECT_EQ(UnsignedToWString(4294967295u), u"4294967295");
}

}  // namespace
