/*
 * Runs IsPlainText over a table of markup snippets and compares each answer with the expected one.
 */
#include "FontChoice.h"

#include <gtest/gtest.h>

namespace renderpage {
namespace {

TEST(FontChoiceTest, PlainTextIsAsciiWithNothingThatStandsForMore) {
  const struct {
    const char* text;
    // In these rows, false goes with non-ASCII bytes, the control characters 0x01 and 0x7f, a
    // backslash escape, numeric references, &copy, and &amp without its semicolon.
    bool plain;
  } cases[] = {
      {"", true},
      {"<p class=\"a\">Files: 12 KB</p>\r\n\t<b>ok</b>", true},
      {"p:after { content: \"->\" }", true},
      {"Tom & Jerry, a && b", true},
      {"&amp; &lt; &gt; &quot; &apos; &nbsp;", true},
      {"caf\xc3\xa9", false},
      {"\xe6\xbc\xa2", false},
      {"a\x7f", false},
      {"a\x01", false},
      {"&#x6F22;", false},
      {"&#27;", false},
      {"&copy;", false},
      {"&copy", false},
      {"&amp", false},
      {"p:after { content: \"\\6F22\" }", false},
      {"ends in &", true},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(IsPlainText(each.text), each.plain) << each.text;
  }
}

}  // namespace
}  // namespace renderpage
