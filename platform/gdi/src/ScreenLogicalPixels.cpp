/*
 * Lets a caller override the vertical DPI; zero means unset, and the current display's value then
 * answers.
 */
#include "gdi/ScreenLogicalPixels.h"

#include <atomic>

#include "win32/Display.h"

namespace gdi {
namespace {

std::atomic<UINT> verticalDpi{0};

}  // namespace

void SetScreenVerticalDpi(UINT dpi) { verticalDpi.store(dpi); }

UINT ScreenVerticalDpi() {
  const UINT own = verticalDpi.load();
  return own != 0 ? own : win32::CurrentDisplay().dpi;
}

}  // namespace gdi
