// What the screen's context reports of the display a test sets.

#include <gtest/gtest.h>

#include "gdi/Gdi.h"
#include "gdi/ScreenLogicalPixels.h"
#include "win32/Display.h"

namespace {

// Compared as a pair, so one check also catches a value reported for the wrong direction.
struct LogicalPixels {
  int x;
  int y;
  bool operator==(const LogicalPixels&) const = default;
};

// Takes a fresh screen context on each call, so every expectation reads the settings in force at
// that moment.
LogicalPixels ScreenLogicalPixels() {
  const HDC screen = GetDC(nullptr);
  const LogicalPixels pixels{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
  ReleaseDC(nullptr, screen);
  return pixels;
}

TEST(DeviceCaps, TheLogicalPixelsPerInchFollowTheDisplaysDpiUnlessTheVerticalHasItsOwn) {
  EXPECT_EQ(ScreenLogicalPixels(), (LogicalPixels{96, 96})) << "the default display";
  win32::Display display;
  display.dpi = 120;
  {
    const win32::ScopedDisplay scoped(display);
    EXPECT_EQ(ScreenLogicalPixels(), (LogicalPixels{120, 120})) << "one DPI serves both directions";
  }
  {
    // The scoped display has ended by now, so the horizontal value is back at 96 and only the
    // vertical one differs.
    const gdi::ScopedScreenVerticalDpi vertical(144);
    EXPECT_EQ(ScreenLogicalPixels(), (LogicalPixels{96, 144})) << "a vertical DPI of its own";
  }
  EXPECT_EQ(ScreenLogicalPixels(), (LogicalPixels{96, 96})) << "the display's again";
}

}  // namespace
