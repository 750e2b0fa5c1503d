/*
 * Checks a selector search that tries the starting element first, then its descendants in document
 * order, and gives an invalid element when nothing matches or the start is null.
 */
#include "htmlui/elements/FindFirstMatchingDeep.h"

#include <gtest/gtest.h>

#include "hlengine/testing/TestPage.h"

namespace {

using hlengine::testing::TestPage;

// Both paragraphs have the class item, but only the first lies inside outer.
constexpr const char* kPage =
    "<html><body><div id=outer class=box><p id=first class=item></p></div><p id=second class=item></p>"
    "</body></html>";

TEST(FindFirstMatchingDeepTest, TheElementItselfWhenItMatches) {
  const TestPage page(kPage);
  // The selector fits both outer and the paragraph inside it, so the starting element must win.
  const HELEMENT outer = page.Find(u"#outer");
  EXPECT_EQ(HELEMENT{FindFirstMatchingDeep(outer, u".box,.item")}, outer);
}

TEST(FindFirstMatchingDeepTest, ElseTheFirstDescendantInDocumentOrder) {
  const TestPage page(kPage);
  EXPECT_EQ(HELEMENT{FindFirstMatchingDeep(page.Root(), u".item")}, page.Find(u"#first"));
}

TEST(FindFirstMatchingDeepTest, NoMatchOrNoElementGivesNone) {
  const TestPage page(kPage);
  // The element second exists on the page but outside outer, so the search must not leave its
  // starting element.
  EXPECT_FALSE(FindFirstMatchingDeep(page.Find(u"#outer"), u"#second").is_valid());
  EXPECT_FALSE(FindFirstMatchingDeep(nullptr, u"p").is_valid());
}

}  // namespace
