/*
 * Checks how an installer's command line is split into tokens, sorted into program path, options
 * and arguments, and put together again. SplitCommandLine handles blanks and quotes; Parse takes
 * the first token as the path and reads later tokens with a slash as options. Build writes the
 * path, then the options in map order, then the arguments, and parsing its text must give the same
 * three parts again.
 */
#include "engine/InstallerCommandLine.h"

#include <gtest/gtest.h>

namespace {

using kdw::veredi::InstallerCommandLine;
using kdw::veredi::SplitCommandLine;
using Tokens = std::vector<std::u16string>;
using Options = std::map<std::u16string, std::u16string>;

struct SplitRow {
  std::u16string text;
  Tokens expected;
};

TEST(SplitCommandLine, SplitsAtSeparatorRunsOutsideQuotes) {
  // A doubled quote stands for one quote character, inside quotes or out, so "" alone gives a
  // single quote. Blanks at the start give no token, but blanks at the end give an empty one.
  // Quotes within a word join its parts: a"b c"d is one token.
  const SplitRow rows[] = {
      {u"a b", {u"a", u"b"}},
      {u"a \t\r\n b", {u"a", u"b"}},
      {u"  a b", {u"a", u"b"}},
      {u"a b ", {u"a", u"b", u""}},
      {u"\"a b\" c", {u"a b", u"c"}},
      {u"a\"b c\"d", {u"ab cd"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"a\"\"b", {u"a\"b"}},
      {u"\"\"", {u"\""}},
      {u"", {u""}},
      {u"\"unterminated quote", {u"unterminated quote"}},
  };
  for (const SplitRow& row : rows) {
    EXPECT_EQ(SplitCommandLine(row.text), row.expected);
  }
}

struct CommandLineRow {
  std::u16string text;
  std::u16string programPath;
  Options options;
  Tokens arguments;
  std::u16string built;
};

TEST(InstallerCommandLine, ParsesAndRebuilds) {
  // An option's name ends at its first colon, so /x:1:2 is "x" with "1:2". Names keep their case
  // and a later value wins: of /b:1, /b:2 and /B, "b" keeps 2 and "B" stands beside it, sorted
  // first. The first token is the path even if it starts with a slash, and the empty token after a
  // trailing blank is no argument.
  const CommandLineRow rows[] = {
      {u"\"C:\\Program Files\\setup\\veredi.exe\" /a:1 /b x y",
       u"C:\\Program Files\\setup\\veredi.exe",
       {{u"a", u"1"}, {u"b", u""}},
       {u"x", u"y"},
       u"\"C:\\Program Files\\setup\\veredi.exe\" /a:1 /b \"x\" \"y\""},
      {u"veredi.exe \"/lang:Pt Br\" /x:1:2",
       u"veredi.exe",
       {{u"lang", u"Pt Br"}, {u"x", u"1:2"}},
       {},
       u"\"veredi.exe\" \"/lang:Pt Br\" /x:1:2"},
      {u"veredi.exe /b:1 /a /b:2 /B",
       u"veredi.exe",
       {{u"B", u""}, {u"a", u""}, {u"b", u"2"}},
       {},
       u"\"veredi.exe\" /B /a /b:2"},
      {u"veredi.exe a\"\"b word \"say \"\"hi\"\"\"",
       u"veredi.exe",
       {},
       {u"a\"b", u"word", u"say \"hi\""},
       u"\"veredi.exe\" \"a\"\"b\" \"word\" \"say \"\"hi\"\"\""},
      {u"veredi.exe /q:\"a\"\"b\"", u"veredi.exe", {{u"q", u"a\"b"}}, {}, u"\"veredi.exe\" \"/q:a\"\"b\""},
      {u" /change_groups", u"/change_groups", {}, {}, u"\"/change_groups\""},
      {u"veredi.exe a ", u"veredi.exe", {}, {u"a"}, u"\"veredi.exe\" \"a\""},
  };
  for (const CommandLineRow& row : rows) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
    InstallerCommandLine commandLine;
    // Left in place so that a Parse that adds to the old arguments would fail.
    commandLine.arguments.push_back(u"left over");
    commandLine.Parse(row.text);
    EXPECT_EQ(commandLine.programPath, row.programPath);
    EXPECT_EQ(commandLine.options, row.options);
    EXPECT_EQ(commandLine.arguments, row.arguments);
    EXPECT_EQ(commandLine.Build(), row.built);

    InstallerCommandLine reparsed;
    // The built text may differ from the row's in quotes and order, so the parts are compared and
    // not the texts.
    reparsed.Parse(commandLine.Build());
    EXPECT_EQ(reparsed.programPath, row.programPath);
    EXPECT_EQ(reparsed.options, row.options);
    EXPECT_EQ(reparsed.arguments, row.arguments);
  }
}

}  // namespace
