/*
 * Checks the plain text replacement that turns style sheets around for right-to-left languages,
 * and the test that decides which languages those are.
 */
#include "htmlui/resources/StyleMirror.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleMirrorTest, SwapsLeftAndRightOfPaddingMarginAndBorder) {
  EXPECT_EQ(htmlui::MirrorStyleText("margin-left:4px;padding-right:2px"), "margin-right:4px;padding-left:2px");
  EXPECT_EQ(htmlui::MirrorStyleText("border-left:1px;border-right:0;padding-left:3px;margin-right:1px"),
            "border-right:1px;border-left:0;padding-right:3px;margin-left:1px");
}

TEST(StyleMirrorTest, HasNoWordBoundaryTestAndLeavesOtherTextAlone) {
  EXPECT_EQ(htmlui::MirrorStyleText("xmargin-leftx"), "xmargin-rightx");
  // A bare "left" is not touched; it changes only behind "margin-", "padding-" or "border-".
  EXPECT_EQ(htmlui::MirrorStyleText("left:0;text-align:left"), "left:0;text-align:left");
  EXPECT_EQ(htmlui::MirrorStyleText(""), "");
}

TEST(StyleMirrorTest, GrowsBeyondAnyFixedHeadRoom) {
  std::string sheet;
  for (int i = 0; i < 500; ++i) {
    // Each replacement makes the text one character longer, so the result outgrows its input by
    // 500 characters.
    sheet += "margin-left:1px;";
  }
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    expected += "margin-right:1px;";
  }
  EXPECT_EQ(htmlui::MirrorStyleText(sheet), expected);
}

TEST(StyleMirrorTest, RightToLeftLanguagesAreArabicHebrewUrduAndFarsi) {
  for (DWORD language : {1025u, 1037u, 1056u, 1065u}) {
    EXPECT_TRUE(htmlui::IsRightToLeftLanguage(language));
  }
  // Besides two left-to-right languages, the neutral ids 0 and 1024 must also answer false.
  for (DWORD language : {1033u, 1031u, 0u, 1024u}) {
    EXPECT_FALSE(htmlui::IsRightToLeftLanguage(language));
  }
}

}  // namespace
