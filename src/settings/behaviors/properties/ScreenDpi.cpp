/*
 * Reads LOGPIXELSY from the device context of the whole screen, releases the context, and keeps
 * the first result in a function-local static.
 */
#include "settings/behaviors/properties/ScreenDpi.h"

#include "gdi/Gdi.h"
#include "win32/Display.h"

namespace {

constexpr int kDefaultDpi = 96;

}  // namespace

int ReadScreenDpiY() {
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr) {
    return kDefaultDpi;
  }
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi != 0 ? dpi : kDefaultDpi;
}

int GetScreenDpiY() {
  static const int dpi = ReadScreenDpiY();
  return dpi;
}
