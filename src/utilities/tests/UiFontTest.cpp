#include "utilities/UiFont.h"

#include <gtest/gtest.h>

namespace {

TEST(UiFontTest, TheUiFontIsAPreferredFaceOrArial) {
  htmlui::UiFont font;
  CreateUIFont(font, 90);
  ASSERT_TRUE(font.IsCreated());
  EXPECT_EQ(font.Size(), 90);
  const std::u16string family = font.Family();
  const bool preferred = family == u"Open Sans" || family == u"Segoe UI" || family == u"Calibri";
  EXPECT_TRUE(preferred || family == u"Arial") << "got another family";
  EXPECT_EQ(preferred, IsFontInstalled(family));
}

TEST(UiFontTest, InstalledFamiliesAreFoundWithoutRegardToCase) {
  EXPECT_TRUE(IsFontInstalled(u"DejaVu Sans"));
  EXPECT_TRUE(IsFontInstalled(u"dejavu sans"));
  EXPECT_FALSE(IsFontInstalled(u"No Such Family 1234"));
}

TEST(UiFontTest, MultilineTextTakesTheWidestLineAndTheSumOfHeights) {
  htmlui::UiFont font;
  font.Create(u"DejaVu Sans", 100);
  const SIZE one = GetMultilineTextExtent(u"Protection", &font);
  const SIZE wide = GetMultilineTextExtent(u"Protection is on", &font);
  const SIZE two = GetMultilineTextExtent(u"Protection\nProtection is on", &font);
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(wide.cx, one.cx);
  EXPECT_EQ(two.cx, wide.cx);
  EXPECT_EQ(two.cy, one.cy + wide.cy);
  const SIZE withEmptyLine = GetMultilineTextExtent(u"Protection\n", &font);
  EXPECT_EQ(withEmptyLine.cx, one.cx);
  EXPECT_GT(withEmptyLine.cy, one.cy) << "an empty line still has its height";
}

TEST(UiFontTest, NothingIsMeasuredWithoutAFont) {
  const SIZE none = GetMultilineTextExtent(u"text", nullptr);
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
}

}  // namespace
