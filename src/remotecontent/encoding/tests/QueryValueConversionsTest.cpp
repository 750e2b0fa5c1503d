/*
 * Fixes how query text turns into numbers and UTF-8 for the message fields. Numbers follow the
 * std::stoi and std::stoll rules, including their exceptions, whose texts are compared word for
 * word. The variants for repeated elements are held to the same results as those for single
 * values.
 */
#include "remotecontent/encoding/QueryValueConversions.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(QueryValueConversions, NumbersAreReadByTheStandardRules) {
  struct Case {
    const char16_t* text;
    int64_t number;
  };
  // Reading is decimal and stops at the first character that does not fit, so "0x1F" gives 0 and
  // "1.9" gives 1.
  const Case cases[] = {{u" 42", 42}, {u"+42", 42}, {u"007", 7},     {u"42abc", 42}, {u"1.9", 1},
                        {u"0x1F", 0}, {u"4 2", 4},  {u"\t-17", -17}, {u"-0", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(QueryValueToInt64(c.text), c.number) << c.number;
    EXPECT_EQ(QueryValueToInt32(c.text), c.number) << c.number;
    EXPECT_EQ(RepeatedElementToInt32(c.text), c.number) << c.number;
  }
}

TEST(QueryValueConversions, ATextWithoutDigitsIsAnInvalidArgument) {
  // A sign must stand directly before a digit, so "- 5" and "+-1" fail. "%35" fails as well,
  // because percent escapes are not decoded here.
  for (const char16_t* text : {u"", u"   ", u"-", u"- 5", u"abc", u"%35", u"+-1"}) {
    try {
      QueryValueToInt64(text);
      ADD_FAILURE() << "64-bit reading took a text without digits";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "invalid stoll argument");
    }
    try {
      QueryValueToInt32(text);
      ADD_FAILURE() << "32-bit reading took a text without digits";
    } catch (const std::invalid_argument& error) {
      // The exception's text names stoi here and stoll above, which tells the two widths apart.
      EXPECT_STREQ(error.what(), "invalid stoi argument");
    }
  }
}

TEST(QueryValueConversions, BothEndsOfEachWidthAreStoredAndOneBeyondIsOutOfRange) {
  EXPECT_EQ(QueryValueToInt64(u"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(QueryValueToInt64(u"-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(QueryValueToInt32(u"2147483647"), INT32_MAX);
  EXPECT_EQ(QueryValueToInt32(u"-2147483648"), INT32_MIN);
  struct Case {
    const char16_t* text;
    bool wide;
    const char* message;
  };
  const Case cases[] = {{u"9223372036854775808", true, "stoll argument out of range"},
                        {u"-9223372036854775809", true, "stoll argument out of range"},
                        {u"99999999999999999999999", true, "stoll argument out of range"},
                        {u"2147483648", false, "stoi argument out of range"},
                        {u"-2147483649", false, "stoi argument out of range"}};
  for (const Case& c : cases) {
    try {
      // The returned number is dropped; what counts is the exception.
      c.wide ? QueryValueToInt64(c.text) : QueryValueToInt32(c.text);
      ADD_FAILURE() << c.message;
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(QueryValueConversions, TextsBecomeUtf8UpToTheirFirstNul) {
  struct Case {
    std::u16string text;
    std::string utf8;
  };
  // A lone surrogate becomes U+FFFD, the bytes EF BF BD. The expected text is split because a 'b'
  // right after \xBD would be read as part of the escape. The last text is built with length 9 to
  // keep its NUL and the five characters behind it.
  const Case cases[] = {{u"", ""},
                        {u"plain", "plain"},
                        {u"\u00e9", "\xC3\xA9"},
                        {u"\u4e2d", "\xE4\xB8\xAD"},
                        {u"\U0001F600", "\xF0\x9F\x98\x80"},
                        {std::u16string(u"a") + char16_t{0xD800} + u"b",
                         "a\xEF\xBF\xBD"
                         "b"},
                        {std::u16string(u"cut\0after", 9), "cut"}};
  for (const Case& c : cases) {
    // The first argument has no effect on the result.
    EXPECT_EQ(QueryValueToUtf8("ignored", c.text.c_str()), c.utf8);
    EXPECT_EQ(RepeatedElementToUtf8(c.text.c_str()), c.utf8);
  }
}

}  // namespace
