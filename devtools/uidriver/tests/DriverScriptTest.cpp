/*
 * Passes scripts held in strings to ReadDriverScript and compares the UTF-16 commands that come
 * back, in order.
 */
#include "uidriver/DriverScript.h"

#include <sstream>

#include <gtest/gtest.h>

namespace uidriver {
namespace {

std::vector<std::u16string> Read(const std::string& text) {
  std::istringstream script(text);
  return ReadDriverScript(script);
}

TEST(DriverScriptTest, EachCommandLineIsOneCommandInOrder) {
  EXPECT_EQ(Read("load_page:page_status\napp:start_scan:quick(task=1)\n"),
            (std::vector<std::u16string>{u"load_page:page_status", u"app:start_scan:quick(task=1)"}));
}

// The script has CRLF endings, a line of blanks only and a last line without a newline; one
// command remains, without its blanks and carriage return.
TEST(DriverScriptTest, BlankAndCommentLinesAreLeftOutAndBlanksAroundACommandDropped) {
  EXPECT_EQ(Read("# the status page\r\n\r\n  load_page:page_status \t\r\n   \n#load_page:page_scan"),
            (std::vector<std::u16string>{u"load_page:page_status"}));
}

// The bytes C3 BC are one character in UTF-8, so they must become the single unit U+00FC.
TEST(DriverScriptTest, CommandsAreReadAsUtf8) {
  EXPECT_EQ(Read("load_page:seite_\xc3\xbc"), (std::vector<std::u16string>{u"load_page:seite_\u00fc"}));
}

TEST(DriverScriptTest, AnEmptyScriptHasNoCommands) { EXPECT_TRUE(Read("").empty()); }

}  // namespace
}  // namespace uidriver
