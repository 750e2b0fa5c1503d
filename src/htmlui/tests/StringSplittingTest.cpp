/*
 * Runs SplitStringQuoted over a table of inputs and compares the tokens it appends to the caller's
 * vector. The rows vary the quote character, the delimiter set and whether empty tokens are
 * dropped; a separate test covers the empty input.
 */
#include "htmlui/elements/StringSplitting.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
  const char* name;
  // Zero stands for no quoting.
  WCHAR quote;
  bool dropEmpty;
  const char16_t* delimiters;
  const char16_t* input;
  Tokens expected;
};

class SplitStringQuotedTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringQuotedTest, AppendsTheTokens) {
  const SplitCase& c = GetParam();
  std::vector<std::u16string> tokens;
  // The answer tells that there was input, not that tokens came out: a text of delimiters only
  // gives true and an empty list.
  EXPECT_TRUE(SplitStringQuoted(c.quote, c.dropEmpty, c.delimiters, c.input, tokens));
  Tokens narrow;
  for (const auto& token : tokens) {
    narrow.push_back(crt::Utf16ToUtf8(token));
  }
  EXPECT_EQ(narrow, c.expected);
}

// With empty tokens kept, n delimiters outside quotes give n + 1 tokens, so "a:::b" gives four. A
// quote counts only at the start of a token and only when it is closed: "`x:y`:z" gives "x:y" and
// "z", while "a`b:c`" is split at its colon.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SplitStringQuotedTest,
    ::testing::Values(SplitCase{"dropped_empties", 0, true, u":", u"a::b", Tokens{"a", "b"}},
                      SplitCase{"kept_leading_empty", 0, false, u":", u":a", Tokens{"", "a"}},
                      SplitCase{"kept_trailing_empties", 0, false, u":", u"a::", Tokens{"a", "", ""}},
                      SplitCase{"kept_run_between", 0, false, u":", u"a:::b", Tokens{"a", "", "", "b"}},
                      SplitCase{"kept_run_at_start", 0, false, u":", u"::a", Tokens{"", "", "a"}},
                      SplitCase{"dropped_leading_and_trailing", 0, true, u":", u"::a::", Tokens{"a"}},
                      SplitCase{"delimiter_set", 0, true, u",; ", u"a, b;c", Tokens{"a", "b", "c"}},
                      SplitCase{"quoted_token_holds_delimiters", u'`', true, u":", u"`x:y`:z", Tokens{"x:y", "z"}},
                      SplitCase{"unclosed_quote_is_plain_text", u'`', true, u":", u"`x:y:z", Tokens{"`x", "y", "z"}},
                      SplitCase{"quote_inside_a_token", u'`', true, u":", u"a`b:c`", Tokens{"a`b", "c`"}},
                      SplitCase{"command_form", u'`', true, u":", u"app:open:`C:\\a b`",
                                Tokens{"app", "open", "C:\\a b"}},
                      SplitCase{"empty_quotes_dropped", u'`', true, u":", u"``:a", Tokens{"a"}},
                      SplitCase{"empty_quotes_kept", u'`', false, u":", u"``:a", Tokens{"", "a"}},
                      SplitCase{"only_delimiters_dropped", 0, true, u":", u":::", Tokens{}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(SplitStringQuotedEmptyTest, AnEmptyInputAppendsNothingAndAnswersFalse) {
  // The token already present shows that the vector is added to and not cleared. Even with empty
  // tokens kept, an empty input adds none.
  std::vector<std::u16string> tokens{u"kept"};
  EXPECT_FALSE(SplitStringQuoted(u'`', false, u":", u"", tokens));
  EXPECT_EQ(tokens, std::vector<std::u16string>{u"kept"});
}

}  // namespace
