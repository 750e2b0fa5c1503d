/*
 * Feeds text to ParseStringsXml and compares the id-to-text table that results. Most inputs are
 * rows of one parameterized test; separate tests cover a table that already has entries and a very
 * long line.
 */
#include "htmlui/resources/StringsXml.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

// Starts from a fresh table and converts it to UTF-8 in an ordered map, so that rows can be
// written as plain literals and compared as a whole.
std::map<std::string, std::string> Parsed(std::string_view text) {
  htmlui::StringTable table;
  htmlui::ParseStringsXml(text, table);
  std::map<std::string, std::string> narrow;
  for (const auto& [id, value] : table) {
    narrow[crt::Utf16ToUtf8(id)] = crt::Utf16ToUtf8(value);
  }
  return narrow;
}

using Table = std::map<std::string, std::string>;

struct LineCase {
  const char* name;
  const char* text;
  Table expected;
};

class StringsXmlLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(StringsXmlLineTest, FollowsTheLineRules) { EXPECT_EQ(Parsed(GetParam().text), GetParam().expected); }

// An entry must close on its own line and reaches to the last closing tag there, so two entries on
// one line become a single text under the first id. Line feed, carriage return and U+2028 all end
// a line. Ids of value zero, in any number of digits, and empty texts are left out. After an id
// that is no number the scan continues on the same line, which is how id 9 is still found.
INSTANTIATE_TEST_SUITE_P(
    Lines, StringsXmlLineTest,
    ::testing::Values(LineCase{"plain", "<str idsx=\"101\">Hello</str>", Table{{"101", "Hello"}}},
                      LineCase{"byte_order_mark", "\xEF\xBB\xBF<str idsx=\"5\">x</str>", Table{{"5", "x"}}},
                      LineCase{"zero_id", "<str idsx=\"0\">zero</str>\n<str idsx=\"000\">zeros</str>", Table{}},
                      LineCase{"empty_text", "<str idsx=\"7\"></str>", Table{}},
                      LineCase{"later_replaces", "<str idsx=\"7\">a</str>\n<str idsx=\"7\">b</str>", Table{{"7", "b"}}},
                      LineCase{"last_end_of_line", "<str idsx=\"1\">a</str> <str idsx=\"2\">b</str>",
                               Table{{"1", "a</str> <str idsx=\"2\">b"}}},
                      LineCase{"no_end_on_line", "<str idsx=\"1\">a\n</str>\n<str idsx=\"2\">b</str>",
                               Table{{"2", "b"}}},
                      LineCase{"carriage_return_ends_line", "<str idsx=\"1\">a\r</str>", Table{}},
                      LineCase{"entities_kept", "<str idsx=\"3\">a &amp; b</str>", Table{{"3", "a &amp; b"}}},
                      LineCase{"not_a_number", "<str idsx=\"x1\">a</str><str idsx=\"9\">b</str>", Table{{"9", "b"}}},
                      LineCase{"utf8_text", "<str idsx=\"4\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</str>",
                               Table{{"4", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"}}},
                      LineCase{"unicode_line_separator", "<str idsx=\"4\">a\xE2\x80\xA8</str>", Table{}},
                      LineCase{"broken_head", "<str idsx=\"12</str>", Table{}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(StringsXmlTest, AddsToWhatTheTableHolds) {
  // The entry put in beforehand must survive, giving two in total.
  htmlui::StringTable table{{u"1", u"kept"}};
  htmlui::ParseStringsXml("<str idsx=\"2\">new</str>", table);
  EXPECT_EQ(table.size(), 2u);
}

TEST(StringsXmlTest, AVeryLongLineIsReadWhole) {
  const std::string text(200000, 'x');
  // A missing entry makes at() throw, which fails the test just as a shortened text does.
  EXPECT_EQ(Parsed("<str idsx=\"8\">" + text + "</str>").at("8").size(), text.size());
}

}  // namespace
