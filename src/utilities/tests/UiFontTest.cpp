/*
 * Checks the choice of face, the family lookup and the measuring of lines. The choice tests create
 * a font and read its LOGFONT back; one of them replaces the list of installed faces and must
 * restore it. The measuring test selects its font through MeasuringDc, which pairs every step of
 * setting up the screen context with its undoing.
 */
#include "utilities/UiFont.h"

#include <gtest/gtest.h>

#include "gdi/FontFaces.h"
#include "mfc/Mfc.h"

namespace {

// The screen context with a font selected for the test's lifetime.
class MeasuringDc {
 public:
  // The font must outlive this object, so tests declare it first.
  explicit MeasuringDc(CFont& font) {
    dc.Attach(GetDC(nullptr));
    previous_ = dc.SelectObject(&font);
  }
  ~MeasuringDc() {
    // Undone in reverse order: the old font returns before the context is released, so the test's
    // font is no longer selected when it is destroyed. Detach leaves the CDC without a handle, so
    // its destructor does not delete a context that belongs to the screen.
    dc.SelectObject(previous_);
    ReleaseDC(nullptr, dc.Detach());
  }
  CDC dc;

 private:
  CFont* previous_;
};

LOGFONTW LogFontOf(const CFont& font) {
  LOGFONTW logFont;
  font.GetLogFont(&logFont);
  return logFont;
}

TEST(UiFontTest, TheUiFontIsTheFirstInstalledPreferredFace) {
  CFont font;
  CreateUIFont(font, 90);
  ASSERT_NE(font.m_hObject, nullptr);
  EXPECT_EQ(std::u16string(LogFontOf(font).lfFaceName), u"Segoe UI") << "Open Sans is not installed by default";
  // 90 tenths are 9 points, and 9 * 96 / 72 gives 12 pixels at 96 dots per inch; the minus sign
  // marks a character height rather than a cell height.
  EXPECT_EQ(LogFontOf(font).lfHeight, -12);
}

TEST(UiFontTest, AFontAddedLaterIsPreferredAndWithoutAnyTheFaceIsArial) {
  gdi::SetInstalledFaces({u"Open Sans", u"Arial"});
  CFont preferred;
  CreateUIFont(preferred, 90);
  EXPECT_EQ(std::u16string(LogFontOf(preferred).lfFaceName), u"Open Sans");
  // With no face installed, every preferred one is skipped, yet Arial is still requested because
  // the fallback is not looked up.
  gdi::SetInstalledFaces({});
  CFont fallback;
  CreateUIFont(fallback, 90);
  EXPECT_EQ(std::u16string(LogFontOf(fallback).lfFaceName), u"Arial");
  // Without this, tests that run later would still find the empty list.
  gdi::ResetInstalledFaces();
}

TEST(UiFontTest, InstalledFamiliesAreFoundWithoutRegardToCase) {
  EXPECT_TRUE(IsFontInstalled(u"DejaVu Sans"));
  EXPECT_TRUE(IsFontInstalled(u"dejavu sans"));
  EXPECT_FALSE(IsFontInstalled(u"No Such Family 1234"));
}

TEST(UiFontTest, MultilineTextTakesTheWidestLineAndTheSumOfHeights) {
  CFont font;
  font.CreatePointFont(100, u"DejaVu Sans");
  MeasuringDc measuring(font);
  CDC* dc = &measuring.dc;
  const SIZE one = GetMultilineTextExtent(u"Protection", dc);
  const SIZE wide = GetMultilineTextExtent(u"Protection is on", dc);
  // The longer line comes second, so taking the first line's width would fail.
  const SIZE two = GetMultilineTextExtent(u"Protection\nProtection is on", dc);
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(wide.cx, one.cx);
  EXPECT_EQ(two.cx, wide.cx);
  EXPECT_EQ(two.cy, one.cy + wide.cy);
  // 16 is the number of characters in the text.
  const CSize direct = dc->GetTextExtent(u"Protection is on", 16);
  EXPECT_EQ(wide.cx, direct.cx) << "a text measures the same everywhere";
  const SIZE withEmptyLine = GetMultilineTextExtent(u"Protection\n", dc);
  EXPECT_EQ(withEmptyLine.cx, one.cx);
  EXPECT_GT(withEmptyLine.cy, one.cy) << "an empty line still has its height";
}

TEST(UiFontTest, NothingIsMeasuredWithoutAContext) {
  const SIZE none = GetMultilineTextExtent(u"text", nullptr);
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
}

}  // namespace
