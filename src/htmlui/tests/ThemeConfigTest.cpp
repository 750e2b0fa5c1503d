/*
 * Checks that ParseThemeConfig turns lines of key and value into a map or refuses the whole text,
 * and that LeadingInt32 reads a number from the front of a string.
 */
#include "htmlui/resources/ThemeConfig.h"

#include <gtest/gtest.h>

#include "crt/LeadingNumber.h"

namespace {

using Map = htmlui::ThemeConfigMap;

struct ConfigCase {
  const char* name;
  const char* text;
  // No value means that the text was refused, which is not the same as an empty map.
  std::optional<Map> expected;
};

class ThemeConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ThemeConfigTest, ParsesKeyValueLines) {
  EXPECT_EQ(htmlui::ParseThemeConfig(GetParam().text), GetParam().expected);
}

// A line is split at its first equals sign and nothing is trimmed, so "ThemeId = 7" is stored
// under "ThemeId " with a trailing space. Blank lines are skipped, but one line without an equals
// sign discards the good lines around it as well.
INSTANTIATE_TEST_SUITE_P(Texts, ThemeConfigTest,
                         ::testing::Values(ConfigCase{"crlf", "ThemeId=7\r\nThemeVersion=3\r\n",
                                                      Map{{"ThemeId", "7"}, {"ThemeVersion", "3"}}},
                                           ConfigCase{"lf", "ThemeId=7\nThemeVersion=3",
                                                      Map{{"ThemeId", "7"}, {"ThemeVersion", "3"}}},
                                           ConfigCase{"blank_lines", "\r\n\r\nA=1\r\n\r\n", Map{{"A", "1"}}},
                                           ConfigCase{"untrimmed", "ThemeId = 7", Map{{"ThemeId ", " 7"}}},
                                           ConfigCase{"first_equals", "A=b=c", Map{{"A", "b=c"}}},
                                           ConfigCase{"later_replaces", "A=1\nA=2", Map{{"A", "2"}}},
                                           ConfigCase{"empty_value", "A=", Map{{"A", ""}}},
                                           ConfigCase{"line_without_equals", "A=1\r\nbroken\r\nB=2", std::nullopt},
                                           ConfigCase{"empty", "", std::nullopt}),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(ThemeConfigNumberTest, ReadsTheLeadingInteger) {
  EXPECT_EQ(crt::LeadingInt32("7"), 7);
  EXPECT_EQ(crt::LeadingInt32("12abc"), 12);
  EXPECT_EQ(crt::LeadingInt32(" 5"), 5);
  EXPECT_EQ(crt::LeadingInt32("-3"), -3);
  // Without leading digits the answer is 0, so callers cannot tell such a text from a real zero.
  EXPECT_EQ(crt::LeadingInt32("x1"), 0);
  EXPECT_EQ(crt::LeadingInt32(""), 0);
  // Too large a number stops at the highest 32-bit value instead of wrapping around.
  EXPECT_EQ(crt::LeadingInt32("99999999999999"), 2147483647);
}

}  // namespace
