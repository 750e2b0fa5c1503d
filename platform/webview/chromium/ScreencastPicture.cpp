/*
 * Holds one 32-bit bitmap selected into a memory device context. Show copies decoded pixels
 * straight into the bitmap's memory and PaintOn copies the bitmap to the window. The bitmap is
 * reused while the picture size stays the same, and Allocate replaces it when the size changes.
 */
#include "ScreencastPicture.h"

#include <cstring>

#include "gdi/Gdi.h"

namespace webview::chromium {

ScreencastPicture::~ScreencastPicture() { Clear(); }

bool ScreencastPicture::Show(const DecodedPicture& picture) {
  if ((picture.width != width_ || picture.height != height_) && !Allocate(picture.width, picture.height)) {
    return false;
  }
  // The length comes from the picture, so its pixels must fit the bitmap: at 800 by 600, 800 * 600
  // * 4 = 1920000 bytes.
  std::memcpy(bits_, picture.pixels.data(), picture.pixels.size());
  return true;
}

bool ScreencastPicture::Allocate(int width, int height) {
  Clear();
  memory_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info;
  info.bmiHeader.biWidth = width;
  // Top-down rows, as the PNG holds them.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) {
    Clear();
    return false;
  }
  previous_ = SelectObject(memory_, bitmap_);
  bits_ = static_cast<unsigned char*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

void ScreencastPicture::Clear() {
  if (bitmap_) {
    // GDI does not delete a bitmap that is selected into a device context, so the former one goes
    // back in first.
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
  }
  if (memory_) {
    DeleteDC(memory_);
  }
  memory_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
  // With the size back at zero, the next picture differs from it and gets a new bitmap.
  width_ = 0;
  height_ = 0;
}

void ScreencastPicture::PaintOn(HDC dc, const RECT& area) const {
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (bitmap_) {
    BitBlt(dc, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
  }
}

}  // namespace webview::chromium
