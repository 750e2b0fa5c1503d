/*
 * Checks the shortening of a title to a pixel width, using a made-up font in place of a real one
 * so that each expected cut can be worked out by hand.
 */
#include "sandbox/securedesktop/FitTextWithEllipsis.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// A fixed-width font: every character 10 pixels.
int FixedWidth(std::u16string_view text) { return static_cast<int>(text.size()) * 10; }

TEST(FitTextWithEllipsisTest, ATitleIsCutFromItsEndUntilItFitsWithItsMark) {
  struct Case {
    const char* name;
    int width;
    std::u16string title;
    std::u16string expected;
  };
  // The expected values imply a margin of 4 pixels. At width 73, "Notepad" needs 70 + 4 and is
  // cut; "Note..." needs 74 as well, so "Not..." remains.
  const Case cases[] = {
      {"fits with the margin", 84, u"Notepad", u"Notepad"},
      {"one pixel short of the margin", 73, u"Notepad", u"Not..."},
      {"cut to what fits", 64, u"Calculator", u"Cal..."},
      {"nothing fits: the cut stops below four characters", 10, u"Calculator", u"..."},
      {"empty", 0, u"", u"..."},
      {"markup is text", 100, u"<b>x", u"<b>x"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(sandbox::FitTextWithEllipsis(&FixedWidth, test.width, test.title), test.expected) << test.name;
  }
}

}  // namespace
