/*
 * Checks a behaviour that lifts the wrapping limit of one element when another grows wider than a
 * maximum, and the screen resolution used to convert that maximum. Tests attach the element to be
 * styled, report a size change of the measured one and read the resulting text-wrap style.
 */
#include "settings/behaviors/properties/ZmBehav_WordWrap.h"

#include <string>

#include <gtest/gtest.h>

#include "PropertyPage.h"
#include "crt/Utf.h"
#include "settings/behaviors/properties/ScreenDpi.h"
#include "win32/Display.h"

namespace {

using settings::testing::PropertyPage;

// The screen has 144 dots per inch before anything in the process reads it, so 200 dip are 300 pixels.
win32::Display HighDpiScreen() {
  win32::Display display;
  display.dpi = 144;
  return display;
}

class ZmBehav_WordWrapTest : public ::testing::Test {
 protected:
  std::u16string Wrap(std::u16string_view id) const {
    const char16_t* wrap = page_.Find(id).get_style_attribute("text-wrap");
    return wrap != nullptr ? wrap : u"(none)";
  }
  // The behaviour keeps the element attached last and measures the one whose size changed.
  void Resize(std::u16string_view kept, std::u16string_view sized) {
    wordWrap_.attached(page_.Find(kept));
    wordWrap_.on_size(page_.Find(sized));
  }

  // Declared first so that the simulated screen is in place before the page and the behaviour are
  // constructed.
  win32::ScopedDisplay display_{HighDpiScreen()};
  PropertyPage page_{"wordwrap.htm"};
  ZmBehav_WordWrap wordWrap_;
};

TEST_F(ZmBehav_WordWrapTest, AnElementWiderThanTheMaximumWrapsFreelyWithDipScaledToTheScreen) {
  struct Case {
    const char16_t* kept;
    const char16_t* sized;
    const char16_t* wrap;
  };
  // A maximum given in pixels is not scaled, so 250 pixels exceed it where the 200 dip maximum
  // would still hold. Without a maximum even the wide element changes nothing. Each case styles a
  // different element, so no earlier result carries over.
  const Case cases[] = {
      {u"dip_wide", u"wide", u"unrestricted"},  // 400 px against 300
      {u"dip_medium", u"medium", u"(none)"},    // 250 px against 300, not 200
      {u"px_medium", u"medium", u"unrestricted"},
      {u"free", u"wide", u"(none)"},
  };
  for (const Case& c : cases) {
    Resize(c.kept, c.sized);
    EXPECT_EQ(Wrap(c.kept), c.wrap) << crt::Utf16ToUtf8(c.kept);
  }
  EXPECT_EQ(GetScreenDpiY(), 144);
}

TEST_F(ZmBehav_WordWrapTest, OnceUnrestrictedShrinkingKeepsIt) {
  Resize(u"dip_wide", u"wide");
  ASSERT_EQ(Wrap(u"dip_wide"), u"unrestricted");
  // 250 pixels are below the limit of 300, but the style is not taken back.
  Resize(u"dip_wide", u"medium");
  EXPECT_EQ(Wrap(u"dip_wide"), u"unrestricted");
}

TEST(ScreenDpi, AScreenThatCannotTellItsResolutionCountsAs96) {
  struct Case {
    UINT dpi;
    int read;
  };
  // Three screens follow one another in a single process, so the function has to ask the current
  // screen on each call. A reported 0 falls back to 96.
  for (const Case& c : {Case{144, 144}, Case{120, 120}, Case{0, 96}}) {
    win32::Display display;
    display.dpi = c.dpi;
    const win32::ScopedDisplay scoped(display);
    EXPECT_EQ(ReadScreenDpiY(), c.read) << c.dpi;
  }
}

}  // namespace
