/*
 * Checks that UpperOrLoadString upper-cases a filled buffer in place and turns to the string
 * number only when the buffer is empty.
 */
#include "htmlui/resources/UpperOrLoadString.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(UpperOrLoadStringTest, ANonEmptyBufferIsUpperCasedAndNeverLoads) {
  WCHAR buffer[16] = u"hello";
  // The number 101 has no effect, because the buffer already holds text.
  EXPECT_TRUE(UpperOrLoadString(101, buffer, 16));
  EXPECT_EQ(std::u16string(buffer), u"HELLO");
}

TEST(UpperOrLoadStringTest, AnEmptyBufferWithoutANumberStaysEmpty) {
  WCHAR buffer[4] = {};
  EXPECT_TRUE(UpperOrLoadString(0, buffer, 4));
  EXPECT_EQ(buffer[0], u'\0');
}

TEST(UpperOrLoadStringTest, AnEmptyBufferWithANumberLoadsFromTheLanguageModule) {
  WCHAR buffer[4] = {};
  // Loading fails, and the answer is false.
  EXPECT_FALSE(UpperOrLoadString(7, buffer, 4));
  EXPECT_EQ(buffer[0], u'\0') << "no language module is loaded here";
}

}  // namespace
