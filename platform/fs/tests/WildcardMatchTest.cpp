/*
 * Runs the wildcard matcher over pairs of name and pattern, each with its expected answer.
 */
#include "WildcardMatch.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  std::u16string_view name;
  std::u16string_view pattern;
  bool matches;
};

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesAsTheHomePlatformDoes) {
  EXPECT_EQ(fs::MatchesPattern(GetParam().name, GetParam().pattern), GetParam().matches);
}

// Case is ignored, and *.* also accepts a name without a dot. For abcabcabd the second star has to
// take another "abc" before "abd" fits. A star inside a name is an ordinary character.
INSTANTIATE_TEST_SUITE_P(Patterns, WildcardMatchTest,
                         ::testing::Values(MatchCase{u"Setup.INI", u"*.ini", true}, MatchCase{u"noext", u"*.*", true},
                                           MatchCase{u"abcab", u"*abc*abd", false},
                                           MatchCase{u"abcabcabd", u"*abc*abd", true},
                                           MatchCase{u"Report 2024.log", u"report ????.*", true},
                                           MatchCase{u"a", u"??", false}, MatchCase{u"x", u"", false},
                                           MatchCase{u"*x", u"*", true}, MatchCase{u"a*b", u"*b", true}));

}  // namespace
