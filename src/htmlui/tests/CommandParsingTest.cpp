/*
 * Pins down what the ZmHtm_Command constructor makes of a text: its tokens, its parameter map, the
 * text that remains and whether it counts as a sequence. The table builds one command for each row
 * and compares all four results, with many rows covering malformed or borderline input. The last
 * test reads a command back through its accessors, including those of a command without a verb. No
 * command is executed here.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

using Tokens = std::vector<std::u16string>;
using Params = std::map<std::u16string, std::u16string>;

// One input with everything the parser should derive from it; the name doubles as the test name
// and must be unique.
struct ParseCase {
  const char* name;
  std::u16string text;
  Tokens tokens;
  Params parameters;
  // What Text() gives afterwards: a recognised parameter list is cut off, but backquotes and empty
  // pieces such as the double colon in app::scan: stay, and an added target word does not appear.
  std::u16string remainingText;
  // Stands last with a default, so that only the sequence rows have to mention it.
  bool sequence = false;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& row) { return out << row.name; }

class CommandParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandParsing, GivesTokensParametersAndText) {
  const ParseCase& row = GetParam();
  const ZmHtm_Command command(row.text);
  EXPECT_EQ(command.Tokens(), row.tokens);
  EXPECT_EQ(command.Params(), row.parameters);
  EXPECT_EQ(crt::Utf16ToUtf8(command.Text()), crt::Utf16ToUtf8(row.remainingText));
  EXPECT_EQ(command.IsSequence(), row.sequence);
}

// In (a=1,b,c=2=3) the pieces are split at commas: a gets 1, b has no equals sign and gets an
// empty value, and c has one too many and gets an empty value as well, not 2=3. The list runs from
// the last opening parenthesis and counts only if the closing one is the final character, so a
// trailing space leaves it inside the token. A sequence needs both outer braces and something
// between them; it has neither tokens nor parameters of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandParsing,
    ::testing::Values(
        ParseCase{"LoadPageGetsTheFrameTarget",
                  u"load_page:page_scan",
                  {u"frame", u"load_page", u"page_scan"},
                  {},
                  u"load_page:page_scan"},
        ParseCase{"LoadPageAlone", u"load_page", {u"frame", u"load_page"}, {}, u"load_page"},
        ParseCase{"AnUnknownFirstWordGetsTheAppTarget",
                  u"start_scan:quick",
                  {u"app", u"start_scan", u"quick"},
                  {},
                  u"start_scan:quick"},
        ParseCase{"ReloadPageIsAnAppCommand", u"reload_page", {u"app", u"reload_page"}, {}, u"reload_page"},
        ParseCase{"TargetWordsAreCaseSensitive", u"APP:x", {u"app", u"APP", u"x"}, {}, u"APP:x"},
        ParseCase{"EveryTargetWordIsKept",
                  u"child_window:grid:copy",
                  {u"child_window", u"grid", u"copy"},
                  {},
                  u"child_window:grid:copy"},
        ParseCase{"ParametersWithEmptyAndOverlongPieces",
                  u"app:foo(a=1,b,c=2=3)",
                  {u"app", u"foo"},
                  {{u"a", u"1"}, {u"b", u""}, {u"c", u""}},
                  u"app:foo"},
        ParseCase{"TheLastOpeningParenthesisOpensTheList",
                  u"app:foo(x)(y)",
                  {u"app", u"foo(x)"},
                  {{u"y", u""}},
                  u"app:foo(x)"},
        ParseCase{"AParameterListMustEndTheText", u"app:foo(a=1) ", {u"app", u"foo(a=1) "}, {}, u"app:foo(a=1) "},
        ParseCase{"ALaterParameterReplacesAnEarlierOne", u"app:f(a=1,a=2)", {u"app", u"f"}, {{u"a", u"2"}}, u"app:f"},
        ParseCase{"BackquotesKeepCommasInPiecesAndEqualsInValues",
                  u"app:f(`x,y`,n=`p=q`)",
                  {u"app", u"f"},
                  {{u"x,y", u""}, {u"n", u"p=q"}},
                  u"app:f"},
        ParseCase{"APieceOfOnlyEqualsSignsIsIgnored", u"app:f(==,a=1)", {u"app", u"f"}, {{u"a", u"1"}}, u"app:f"},
        ParseCase{"FrameWithDialogAndPage",
                  u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS,page=page_scan)",
                  {u"frame", u"settings"},
                  {{u"dialog", u"IDR_HTM_DIALOG_SETTINGS"}, {u"page", u"page_scan"}},
                  u"frame:settings"},
        ParseCase{"ABackquotedPathKeepsItsDriveColon",
                  u"shell_exec:open:`C:\\Program Files\\x.exe`",
                  {u"shell_exec", u"open", u"C:\\Program Files\\x.exe"},
                  {},
                  u"shell_exec:open:`C:\\Program Files\\x.exe`"},
        ParseCase{"EmptyTokensAreDropped", u"app::scan:", {u"app", u"scan"}, {}, u"app::scan:"},
        ParseCase{"AnEmptyTextHasNoTokens", u"", {}, {}, u""},
        ParseCase{"ASequenceLosesLineFeedsAndTabs", u"{app:a}\n\t{app:b}", {}, {}, u"{app:a}{app:b}", true},
        ParseCase{"ASequenceHasNoParameters", u"{app:a(x=1)}", {}, {}, u"{app:a(x=1)}", true},
        ParseCase{"TwoBracesAreNoSequence", u"{}", {u"app", u"{}"}, {}, u"{}"},
        ParseCase{"AnUnclosedBraceIsNoSequence", u"{app:a", {u"app", u"{app", u"a"}, {}, u"{app:a"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Can share its suite name with the table because the parameterised tests are registered with the
// prefix Table/ in front.
TEST(CommandParsing, VerbAndParametersAreReadBack) {
  const ZmHtm_Command command(u"app:start_scan:quick(task=full)");
  // An assertion that ends the test, because the next line dereferences the pointer.
  ASSERT_NE(command.GetVerb(), nullptr);
  EXPECT_EQ(*command.GetVerb(), u"start_scan");
  EXPECT_EQ(command.GetVerbText(), u"start_scan");
  EXPECT_EQ(command.GetParam(u"task"), u"full");
  // An absent name reads as an empty text. The map also stores an empty text for a parameter given
  // without a value, so only Params() tells the two apart.
  EXPECT_EQ(command.GetParam(u"absent"), u"");

  // An empty text yields no tokens: the pointer accessor answers null while the text accessor
  // stays usable and gives an empty text. A command that was never made a sequence step has the id
  // -1.
  const ZmHtm_Command verbless(u"");
  EXPECT_EQ(verbless.GetVerb(), nullptr);
  EXPECT_EQ(verbless.GetVerbText(), u"");
  EXPECT_EQ(verbless.SequenceId(), -1);
}

}  // namespace
