#pragma once

#include <cstdint>
#include <cstring>

#include <cairo.h>

#include "crt/WinTypes.h"
#include "gdi/Gdi.h"
#include "win32/Win32.h"

namespace window::pixels {

// The colour of one pixel of a window's picture as 0xRRGGBB.
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + x * 4, sizeof pixel);
  return pixel & 0xFFFFFF;
}

// How many pixels inside the box are darker than mid grey: the ink of the text drawn there.
inline int DarkPixels(cairo_surface_t* surface, const RECT& box) {
  int dark = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const uint32_t pixel = PixelAt(surface, x, y);
      const uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
      dark += sum < 3 * 128 ? 1 : 0;
    }
  }
  return dark;
}

// Fills its client area red in WM_PAINT, with a brush made and deleted each time: a child window drawn by its own
// code, as a web view draws over its part of a page.
inline LRESULT PaintRed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(window, &paint);
  return 0;
}

}  // namespace window::pixels
