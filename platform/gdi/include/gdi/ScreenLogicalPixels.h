#pragma once

// The screen's logical pixels per inch as the screen's context reports them (LOGPIXELSX, LOGPIXELSY): the
// display's DPI in both directions, unless a test gives the vertical direction a DPI of its own.

#include "crt/WinTypes.h"

namespace gdi {

// 0 gives the vertical direction the display's DPI again.
void SetScreenVerticalDpi(UINT dpi);
UINT ScreenVerticalDpi();

// Sets a vertical DPI for its lifetime and puts the previous one back.
class ScopedScreenVerticalDpi {
 public:
  explicit ScopedScreenVerticalDpi(UINT dpi) : previous_(ScreenVerticalDpi()) { SetScreenVerticalDpi(dpi); }
  ~ScopedScreenVerticalDpi() { SetScreenVerticalDpi(previous_); }
  ScopedScreenVerticalDpi(const ScopedScreenVerticalDpi&) = delete;
  ScopedScreenVerticalDpi& operator=(const ScopedScreenVerticalDpi&) = delete;

 private:
  UINT previous_;
};

}  // namespace gdi
