/*
 * Checks that number formatting follows the grouping of the user locale set for each row, Western
 * thousands as well as Indian lakhs, and that the result replaces earlier text in the output.
 */
#include "pages/update/FormatLocaleNumber.h"

#include <gtest/gtest.h>

#include "crt/Locale.h"

namespace {

TEST(FormatLocaleNumberTest, TheLocalesGroupingAndSeparatorsAreUsed) {
  const struct {
    LCID locale;
    int32_t value;
    const char16_t* expected;
  } rows[] = {
      {1033, 1234567, u"1,234,567"},
      {1081, 1234567, u"12,34,567"},
      {1033, 999, u"999"},
      {1033, -1234, u"-1,234"},
  };
  for (const auto& row : rows) {
    crt::ScopedUserLocale locale(row.locale);
    std::u16string text = u"stale";
    EXPECT_TRUE(FormatLocaleNumber(row.value, text));
    EXPECT_EQ(text, row.expected) << row.locale << " " << row.value;
  }
}

}  // namespace
