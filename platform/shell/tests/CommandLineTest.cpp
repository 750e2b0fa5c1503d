/*
 * Checks command line splitting against a table of lines, and joining by splitting its result
 * again. The round trip accepts any quoting that reads back correctly, so one further test pins
 * the exact joined text.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

struct SplitCase {
  std::u16string commandLine;
  std::u16string program;
  std::vector<std::u16string> arguments;
};

class CommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineTest, SplitsAsTheHomeRuntimeDoes) {
  const SplitCommand split = SplitCommandLine(GetParam().commandLine);
  EXPECT_EQ(split.program, GetParam().program);
  EXPECT_EQ(split.arguments, GetParam().arguments);
}

// Backslashes count as escapes only before a quote. Three and a quote give one backslash and a
// literal quote; two and a quote give one backslash and open a quoted part, so c\\"d e" becomes
// c\d e. Inside quotes a doubled quote stands for one, and a quote left open runs to the end of
// the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        SplitCase{u"\"C:\\Program Files\\a.exe\" /change_groups", u"C:\\Program Files\\a.exe", {u"/change_groups"}},
        SplitCase{u"a.exe", u"a.exe", {}}, SplitCase{u"  a.exe   x   y  ", u"a.exe", {u"x", u"y"}},
        SplitCase{u"a.exe \"two words\" \"\"", u"a.exe", {u"two words", u""}},
        SplitCase{u"a.exe a\\\\\\\"b c\\\\\"d e\"", u"a.exe", {u"a\\\"b", u"c\\d e"}},
        SplitCase{u"a.exe C:\\dir\\ \"q\"\"q\"", u"a.exe", {u"C:\\dir\\", u"q\"q"}},
        SplitCase{u"\"C:\\path with blanks\\x.exe", u"C:\\path with blanks\\x.exe", {}}));

class JoinArgumentsTest : public ::testing::TestWithParam<std::vector<std::u16string>> {};

TEST_P(JoinArgumentsTest, SplittingTheJoinedTextGivesTheArgumentsBack) {
  EXPECT_EQ(SplitArguments(JoinArguments(GetParam())), GetParam());
}

// The hard cases are empty arguments, tabs, quotes, and a trailing backslash in an argument that
// needs quoting, where it must not escape the closing quote.
INSTANTIATE_TEST_SUITE_P(Arguments, JoinArgumentsTest,
                         ::testing::Values(std::vector<std::u16string>{},
                                           std::vector<std::u16string>{u"/nogui", u"/welcome"},
                                           std::vector<std::u16string>{u"two words", u""},
                                           std::vector<std::u16string>{u"C:\\dir\\", u"C:\\dir with blanks\\"},
                                           std::vector<std::u16string>{u"a\\\"b", u"q\"q", u"tab\there"}));

TEST(JoinedArgumentsText, PlainArgumentsAreJoinedWithOneBlank) {
  EXPECT_EQ(JoinArguments({u"/nogui", u"C:\\x"}), u"/nogui C:\\x");
  // Without its quotes the empty argument would vanish when the line is split.
  EXPECT_EQ(JoinArguments({u"two words", u""}), u"\"two words\" \"\"");
}

}  // namespace
}  // namespace shell
