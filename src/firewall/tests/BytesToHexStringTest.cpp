/*
 * Pins the hex text of a byte array: upper-case pairs, dashes between them, and the two ends of
 * the length range.
 */
#include "firewall/BytesToHexString.h"

#include <gtest/gtest.h>

namespace {

TEST(BytesToHexStringTest, JoinsUpperCaseDigitPairsWithDashes) {
  const BYTE bytes[] = {0x00, 0x1A, 0x2B, 0xFF, 0x0C};
  EXPECT_EQ(BytesToHexString(bytes, 5), u"00-1A-2B-FF-0C");
  EXPECT_EQ(BytesToHexString(bytes, 1), u"00");
}

TEST(BytesToHexStringTest, NoBytesGiveNoText) { EXPECT_EQ(BytesToHexString(nullptr, 0), u""); }

// Ten bytes go in and the text stops after 08, without a trailing dash.
TEST(BytesToHexStringTest, ShowsAtMostEightBytes) {
  const BYTE bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(BytesToHexString(bytes, 10), u"01-02-03-04-05-06-07-08");
}

}  // namespace
