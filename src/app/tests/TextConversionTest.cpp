/*
 * Checks conversion from UTF-16 to narrow code pages, the exception messages built on it, and the
 * formatting helpers for hex, integers and printf-like text. Output strings often start with old
 * content, to show that a call replaces it and does not append.
 */
#include "app/base/texts/TextConversion.h"

#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/KdwExceptions.h"
#include "crt/CodePages.h"

namespace {

struct NarrowRow {
  const char* name;
  std::u16string text;
  UINT codePage;
  std::string expected;
};

TEST(TextConversionTest, NarrowsInTheCodePageAsked) {
  // Literals are split after a hex escape because the escape would swallow a following hex digit,
  // as in 9F followed by "e". A lone surrogate becomes U+FFFD (EF BF BD), while a character
  // missing from code page 1252 becomes "?". Explicit lengths keep the embedded zero.
  const NarrowRow rows[] = {
      {"utf8", u"Gr\u00FC\u00DFe \u20AC", CP_UTF8,
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC"},
      {"surrogate pair", u"\U0001F600", CP_UTF8, "\xF0\x9F\x98\x80"},
      {"lone surrogate", std::u16string(1, char16_t{0xD800}) + u"a", CP_UTF8,
       "\xEF\xBF\xBD"
       "a"},
      {"embedded zero", std::u16string(u"a\0b", 3), CP_UTF8, std::string("a\0b", 3)},
      {"western", u"caf\u00E9", 1252, "caf\xE9"},
      {"outside the code page", u"a\u4E2Db", 1252, "a?b"},
      {"empty", u"", 1252, ""},
  };
  for (const NarrowRow& row : rows) {
    EXPECT_EQ(ToNarrowCodePage(row.text, row.codePage), row.expected) << row.name;
  }
  EXPECT_EQ(ToUtf8(u"\u00E9t\u00E9"), "\xC3\xA9t\xC3\xA9");
}

TEST(TextConversionTest, LengthChoosesHowMuchIsConverted) {
  std::string out = "left over";
  // The length counts UTF-16 units: 3 takes "abc", -1 reads up to the terminator, and 0 permits a
  // null pointer and empties the output.
  to_narrow(out, u"abcdef", 3, CP_UTF8);
  EXPECT_EQ(out, "abc");
  to_narrow(out, u"abcdef", -1, CP_UTF8);
  EXPECT_EQ(out, "abcdef");
  to_narrow(out, nullptr, 0, CP_UTF8);
  EXPECT_EQ(out, "");
}

TEST(TextConversionTest, NullTextWithALengthIsFatal) {
  std::string out;
  try {
    to_narrow(out, nullptr, 5, CP_UTF8);
    FAIL() << "no exception";
  } catch (const kdw::exceptions::fatal& error) {
    EXPECT_EQ(error.code(), 87u);
    EXPECT_STREQ(error.what(), "to_narrow<wchar_t> invalid arguments");
    // The copy must carry its own code and message, as exceptions are copied when thrown or
    // stored.
    const kdw::exceptions::fatal copy = error;
    EXPECT_EQ(copy.code(), 87u);
    EXPECT_STREQ(copy.what(), error.what());
  }
  // With -1 the length would have to be read from the null text, so this is refused too;
  // EXPECT_THROW also accepts a type derived from the named base.
  EXPECT_THROW(to_narrow(out, nullptr, -1, CP_UTF8), kdw::exceptions::detail::base);
}

TEST(TextConversionTest, ExceptionMessagesAreFormattedAndUtf8) {
  // The text is formatted as UTF-16 first and then converted: U+00C9 arrives as the bytes C3 89.
  // An empty or null format gives an empty message.
  const kdw::exceptions::fatal error(5, u"%s failed with %d", u"\u00C9criture", -3);
  EXPECT_STREQ(error.what(),
               "\xC3\x89"
               "criture failed with -3");
  EXPECT_EQ(error.code(), 5u);
  EXPECT_STREQ(kdw::exceptions::fatal(1, u"").what(), "");
  EXPECT_STREQ(kdw::exceptions::fatal(1, nullptr).what(), "");
}

struct FormatRow {
  std::u16string actual;
  std::u16string expected;
};

TEST(TextConversionTest, FormattersAndHexText) {
  const BYTE bytes[] = {0x0A, 0xFF};
  std::u16string upper = u"old";
  BytesToHex(upper, bytes, 2, false);
  std::u16string lower;
  BytesToHex(lower, bytes, 2, true);
  std::u16string none = u"old";
  BytesToHex(none, bytes, 0, true);
  std::u16string empty = u"old";
  VFormatWString(empty, u"", {});

  // "%S" takes a narrow string inside a wide format. The smallest int is written as -2147483647 -
  // 1 because 2147483648 does not fit an int before the minus is applied.
  const FormatRow rows[] = {
      {upper, u"0AFF"},
      {lower, u"0aff"},
      {none, u""},
      {empty, u""},
      {FormatWString(u"%s=%d;%S", u"key", 42, "narrow"), u"key=42;narrow"},
      {FormatWString(u"%0.2X", 10), u"0A"},
      {IntToWString(-2147483647 - 1), u"-2147483648"},
      {IntToWString(0), u"0"},
  };
  for (const FormatRow& row : rows) {
    EXPECT_EQ(row.actual, row.expected);
  }
  // The terminator must not be counted as part of the string: "7" has size 1.
  EXPECT_EQ(FormatWString(u"%d", 7).size(), 1u);
}

TEST(TextConversionTest, BoundedFormattersCutToTheirBuffer) {
  // The filler makes a missing terminator visible. Four units hold three characters and the
  // terminator, so "abcdef" is cut to "abc" and reported as -1.
  char16_t hex[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(FormatIntoBuffer(hex, 4, u"%0.2X", 0xAB), 2);
  EXPECT_EQ(std::u16string(hex), u"AB");
  EXPECT_EQ(FormatIntoBuffer(hex, 4, u"%s", u"abcdef"), -1);
  EXPECT_EQ(std::u16string(hex), u"abc");

  char16_t path[256];
  const std::u16string longKey(300, u'k');
  // Nine characters of prefix and 300 of key exceed the 255 that fit beside the terminator; the
  // start is kept and the tail is cut.
  EXPECT_EQ(FormatIntoBuffer(path, 256, u"Software\\%s", longKey.c_str()), -1);
  EXPECT_EQ(std::u16string(path).size(), 255u);
  EXPECT_EQ(std::u16string(path).substr(0, 9), u"Software\\");
  EXPECT_EQ(FormatIntoBuffer(path, 0, u"x"), -1);
}

}  // namespace
