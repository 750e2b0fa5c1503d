#include "app/base/runtime/CheckedFormat.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(CheckedFormat, AMatchingTextIsFilled) {
  EXPECT_EQ(FormatCheckedW(u"%s is %s in %s", u"big-brother.exe", u"watching", u"pictures"),
            u"big-brother.exe is watching in pictures");
  EXPECT_EQ(FormatCheckedW(u"%d of %-5u files, 100%%", 3, 7u), u"3 of 7     files, 100%");
  EXPECT_EQ(FormatCheckedW(u"%ls and %I64d", u"text", int64_t{5}), u"text and 5");
}

TEST(CheckedFormat, ATextThatDoesNotMatchItsValuesIsShownUnfilled) {
  struct Row {
    const char16_t* format;
    const char16_t* shown;
  };
  const Row rows[] = {
      {u"%s and %s", u"%s and %s"},     // one value too few
      {u"only %s", u"only %s"},         // too many values are not given to it either
      {u"%d%% done", u"%d% done"},      // a number where the value is text
      {u"%n%s", u"%n%s"},               // a conversion that writes
      {u"%*s", u"%*s"},                 // a width taken from the values
      {u"%f", u"%f"},                   // a floating conversion
      {u"100%% and %", u"100% and %"},  // unfinished at the end
  };
  for (const Row& row : rows) {
    const std::u16string format = row.format;
    const std::u16string shown =
        format == u"only %s" ? FormatCheckedW(format, u"a", u"b") : FormatCheckedW(format, u"a");
    EXPECT_EQ(shown, row.shown) << crt::Utf16ToUtf8(row.format);
  }
}

TEST(CheckedFormat, ADoubledPercentWithoutValuesBecomesOne) {
  EXPECT_EQ(FormatCheckedW(u"100%% sure"), u"100% sure");
  EXPECT_EQ(FormatCheckedW(u"no placeholders"), u"no placeholders");
}

}  // namespace
