/*
 * Checks how a command text is rewritten before it is parsed. Each table row gives an input, the
 * text expected after ApplyCommandAliases and the tokens of a ZmHtm_Command built from the same
 * untouched input, so the rewriting is tested both on its own and as part of construction. Rows
 * whose text must stay as it is stand beside the rows that change, and mark where each alias stops
 * matching. A separate test at the end runs texts of half a million characters through
 * ApplyCommandAliases.
 */
#include "htmlui/commands/CommandAliases.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

// The constant carries no scheme, so it is added here. The carriage return row spells the same
// address out in its expected tokens, so changing the constant means changing that row too.
const std::u16string kStoreLink = u"shell_exec:open:https://" + std::u16string(htmlui::kMobileSecurityStoreAddress);

// The name also becomes the name of the generated test, so it must be unique in the table and
// consist of letters, digits or underscores.
struct AliasCase {
  const char* name;
  std::u16string text;
  std::u16string rewritten;
  // These include the target word the parser puts in front, such as frame for load_page, and stay
  // empty when the text is still a sequence.
  std::vector<std::u16string> tokens;
};

// Google Test prints the parameter through this operator, so a failure shows the row's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const AliasCase& row) { return out << row.name; }

class CommandAliases : public ::testing::TestWithParam<AliasCase> {};

TEST_P(CommandAliases, RewriteTheWholeTextBeforeParsing) {
  const AliasCase& row = GetParam();
  // A copy is needed because the aliases are applied in place, while the original text is used
  // again below.
  std::u16string text = row.text;
  htmlui::ApplyCommandAliases(text);
  EXPECT_EQ(crt::Utf16ToUtf8(text), crt::Utf16ToUtf8(row.rewritten));
  // Built from the original text, not the rewritten copy: for page_home the token page_status
  // appears only if the constructor applies the aliases itself.
  const ZmHtm_Command command(row.text);
  EXPECT_EQ(command.Tokens(), row.tokens);
}

// The home alias must cover the whole text, with at most one brace on each side. The update
// sequence must end the text; steps before it are swallowed, so {app:a} is lost, while a following
// {app:x} prevents the match. The shred alias needs at least one character after its colon. Where
// an alias accepts arbitrary text around it, a line feed, carriage return or U+2028 in that text
// prevents the match.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandAliases,
    ::testing::Values(
        AliasCase{"HomeBecomesStatus",
                  u"load_page:page_home",
                  u"load_page:page_status",
                  {u"frame", u"load_page", u"page_status"}},
        AliasCase{"HomeInBraces",
                  u"{load_page:page_home}",
                  u"load_page:page_status",
                  {u"frame", u"load_page", u"page_status"}},
        AliasCase{"HomeWithTheOpeningBraceOnly",
                  u"{load_page:page_home",
                  u"load_page:page_status",
                  {u"frame", u"load_page", u"page_status"}},
        AliasCase{"HomeBehindATargetStays",
                  u"app:load_page:page_home",
                  u"app:load_page:page_home",
                  {u"app", u"load_page", u"page_home"}},
        AliasCase{"UpdateSequenceBecomesOneCommand",
                  u"{load_page:page_update}{click_button:#update_program}",
                  u"update_program",
                  {u"app", u"update_program"}},
        AliasCase{"UpdateSequenceAfterOtherSteps",
                  u"{app:a}{load_page:page_update}{click_button:#update_program}",
                  u"update_program",
                  {u"app", u"update_program"}},
        AliasCase{"UpdateSequenceFollowedByMoreStays",
                  u"{load_page:page_update}{click_button:#update_program}{app:x}",
                  u"{load_page:page_update}{click_button:#update_program}{app:x}",
                  {}},
        AliasCase{"MobileStoreLinkInstallsTheApplication",
                  u"x" + kStoreLink + u"&hl=en",
                  u"install_mobile_security",
                  {u"app", u"install_mobile_security"}},
        AliasCase{"AnotherStoreLinkStays",
                  u"shell_exec:open:https://play.google.com/store/apps/details?id=other",
                  u"shell_exec:open:https://play.google.com/store/apps/details?id=other",
                  {u"shell_exec", u"open", u"https", u"//play.google.com/store/apps/details?id=other"}},
        AliasCase{
            "TheStoreAddressDotsAreLiteral",
            u"shell_exec:open:https://playXgoogle.com/store/apps/details?id=com.zemro.mobilesecurity",
            u"shell_exec:open:https://playXgoogle.com/store/apps/details?id=com.zemro.mobilesecurity",
            {u"shell_exec", u"open", u"https", u"//playXgoogle.com/store/apps/details?id=com.zemro.mobilesecurity"}},
        AliasCase{"ShredStartOpensTheShredderPage",
                  u"app:shred_start:C:\\x",
                  u"load_page:page_shredder",
                  {u"frame", u"load_page", u"page_shredder"}},
        AliasCase{
            "ShredStartWithNothingAfterStays", u"app:shred_start:", u"app:shred_start:", {u"app", u"shred_start"}},
        AliasCase{"ALineFeedStopsTheDotRows",
                  u"app:shred_start:a\nb",
                  u"app:shred_start:a\nb",
                  {u"app", u"shred_start", u"a\nb"}},
        AliasCase{"ALineFeedBeforeTheUpdateSequence",
                  u"\n{load_page:page_update}{click_button:#update_program}",
                  u"\n{load_page:page_update}{click_button:#update_program}",
                  {u"app", u"\n{load_page", u"page_update}{click_button", u"#update_program}"}},
        AliasCase{"ACarriageReturnStopsTheDotRowsToo",
                  u"x\r" + kStoreLink,
                  u"x\r" + kStoreLink,
                  {u"app", u"x\rshell_exec", u"open", u"https",
                   u"//play.google.com/store/apps/details?id=com.zemro.mobilesecurity"}},
        AliasCase{"ALineSeparatorStopsTheDotRows",
                  u"app:shred_start:a\u2028",
                  u"app:shred_start:a\u2028",
                  {u"app", u"shred_start", u"a\u2028"}},
        AliasCase{"HomeInsideOtherTextStays",
                  u"xload_page:page_home",
                  u"xload_page:page_home",
                  {u"app", u"xload_page", u"page_home"}},
        AliasCase{"HomeWithTwoBracesOnOneSideStays",
                  u"{{load_page:page_home",
                  u"{{load_page:page_home",
                  {u"app", u"{{load_page", u"page_home"}},
        AliasCase{"OtherTextsStay", u"app:scan", u"app:scan", {u"app", u"scan"}}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// Command texts come from remote content as well: a long one must neither crash nor take long.
TEST(CommandAliasesOfLongTexts, AreMatchedInOnePass) {
  // At this length, matching that recursed for each character could exhaust the stack, and
  // matching that restarted at each character would take quadratic time.
  const std::u16string filler(500'000, u'a');
  std::u16string shredding = u"app:shred_start:" + filler;
  EXPECT_TRUE(htmlui::ApplyCommandAliases(shredding));
  EXPECT_EQ(shredding, u"load_page:page_shredder");
  // The sequence stands at the very end, so the whole filler has to be passed over before it can
  // match.
  std::u16string update = filler + u"{load_page:page_update}{click_button:#update_program}";
  EXPECT_TRUE(htmlui::ApplyCommandAliases(update));
  // Nothing here matches, so the answer is false and the length stays 500,000.
  std::u16string other = filler;
  EXPECT_FALSE(htmlui::ApplyCommandAliases(other));
  EXPECT_EQ(other.size(), filler.size());
}

}  // namespace
