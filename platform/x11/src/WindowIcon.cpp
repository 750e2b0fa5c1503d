/*
 * Finds the icon that stands for a window and turns it into the words of _NET_WM_ICON. IconOf asks
 * the window and then each owner in turn; NetWmIcon has the window layer draw the icon into a
 * cairo picture and reads the pixels back. Cairo keeps colours multiplied by their alpha and the
 * property does not, so each pixel is converted on the way out.
 */
#include "WindowIcon.h"

#include <cairo.h>

#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "gdi/WindowPictures.h"
#include "hlrender/CairoSurface.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace x11 {
namespace {

// At alpha 128 a red of 64 becomes 64 * 255 / 128 = 127, so 0x80400000 gives 0x807F0000. Alpha 0
// would divide by zero and alpha 255 changes nothing, so both return early.
uint32_t Unpremultiplied(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0 || alpha == 255) {
    return pixel;
  }
  auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * 255 / alpha) << shift; };
  return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

namespace {

HICON OwnIconOf(HWND window) {
  if (auto own = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0))) {
    return own;
  }
  char16_t name[256] = {};
  WNDCLASSEXW windowClass;
  if (GetClassNameW(window, name, 256) > 0 && GetClassInfoExW(nullptr, name, &windowClass)) {
    return windowClass.hIcon;
  }
  return nullptr;
}

}  // namespace

// A dialog or a settings window sets no icon of its own: the desktop shows it with its owner's, the program's.
HICON IconOf(HWND window) {
  for (HWND at = window; at != nullptr; at = GetWindow(at, GW_OWNER)) {
    if (HICON icon = OwnIconOf(at)) {
      return icon;
    }
  }
  return nullptr;
}

std::vector<uint32_t> NetWmIcon(HWND window, HICON icon) {
  const int size = GetSystemMetrics(SM_CXICON);
  hlrender::Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  HDC dc = gdi::CreatePictureDC(window, picture.get(), POINT{0, 0}, RECT{0, 0, size, size});
  const BOOL drawn = DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  ReleaseDC(window, dc);
  if (!drawn) {
    return {};
  }
  // Drawing that cairo still holds back must reach the memory before it is read directly.
  cairo_surface_flush(picture.get());
  std::vector<uint32_t> property{static_cast<uint32_t>(size), static_cast<uint32_t>(size)};
  const unsigned char* data = cairo_image_surface_get_data(picture.get());
  const int stride = cairo_image_surface_get_stride(picture.get());
  for (int y = 0; y < size; ++y) {
    // The stride counts bytes, so it is added before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < size; ++x) {
      property.push_back(Unpremultiplied(row[x]));
    }
  }
  return property;
}

}  // namespace x11
