/*
 * Checks the rewriting of state pseudo-classes in a style sheet into attribute selectors, and the
 * naming of those attributes. Each parameterized case passes one sheet through
 * RewriteStateSelectors and compares the whole result, so text that must stay as it is gets
 * checked along with what changes.
 */
#include "StateSelectors.h"

#include <gtest/gtest.h>

namespace hlrender {
namespace {

struct RewriteCase {
  const char* css;
  const char* expected;
};

class StateSelectorsTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(StateSelectorsTest, RewritesOnlyStatePseudoClassesOfSelectors) {
  EXPECT_EQ(RewriteStateSelectors(GetParam().css), GetParam().expected);
}

// Names match ignoring case, as a:LINK shows, and inside :not() and @media blocks too. Structural
// pseudo-classes, pseudo-elements, strings, comments, url() and declaration blocks pass through
// untouched, and a block left open at the end of the sheet still has its selector rewritten.
INSTANTIATE_TEST_SUITE_P(Sheets, StateSelectorsTest,
                         ::testing::Values(RewriteCase{"tr:current { color: red }", "tr[hlstate-20] { color: red }"},
                                           RewriteCase{"a:hover, a:LINK{}", "a[hlstate-2], a[hlstate-1]{}"},
                                           RewriteCase{"li:first-child{} td:nth-child(2){} p::before{}",
                                                       "li:first-child{} td:nth-child(2){} p::before{}"},
                                           RewriteCase{"@media screen { tr:checked { x: y } } b:expanded{}",
                                                       "@media screen { tr[hlstate-40] { x: y } } b[hlstate-200]{}"},
                                           RewriteCase{"a { content: ':current'; background: url(x:checked) }",
                                                       "a { content: ':current'; background: url(x:checked) }"},
                                           RewriteCase{"/* :current */ b:focus{}", "/* :current */ b[hlstate-8]{}"},
                                           RewriteCase{"@import url(a.css); x:read-only{}",
                                                       "@import url(a.css); x[hlstate-100]{}"},
                                           RewriteCase{"@font-face { src: url(a:checked) } i:not(:checked){}",
                                                       "@font-face { src: url(a:checked) } i:not([hlstate-40]){}"},
                                           RewriteCase{"[title=':current'] { }", "[title=':current'] { }"},
                                           RewriteCase{"a:current { unterminated", "a[hlstate-20] { unterminated"}));

TEST(StateAttributeNameTest, NamesTheBitInHex) {
  // The bit's value is written without prefix or padding: 0x20 gives the suffix 20, not 32 or 5.
  EXPECT_EQ(StateAttributeName(0x20), "hlstate-20");
  EXPECT_EQ(StateAttributeName(0x8000000), "hlstate-8000000");
}

}  // namespace
}  // namespace hlrender
