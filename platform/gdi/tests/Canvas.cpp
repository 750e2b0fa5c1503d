/*
 * Paints into a memory bitmap and reads it back as text, so a test can compare a drawing with a
 * string. The constructor leaves the bitmap selected in its context until destruction. Row,
 * Picture and InkBox all read through At, so a clip or origin the test set doesn't change what
 * they see.
 */
#include "Canvas.h"

#include <algorithm>

namespace gditest {

Canvas::Canvas(int width, int height, COLORREF background) : width_(width), height_(height), background_(background) {
  HDC screen = GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  bitmap_ = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  previous_ = SelectObject(dc_, bitmap_);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, width, height};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

Canvas::~Canvas() {
  // The context has to let go of the bitmap before it is deleted, so the first bitmap goes back
  // in.
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

// Reads in device coordinates, past any clip or origin the test set.
COLORREF Canvas::At(int x, int y) const {
  const int saved = SaveDC(dc_);
  SelectClipRgn(dc_, nullptr);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  const COLORREF pixel = GetPixel(dc_, x, y);
  RestoreDC(dc_, saved);
  return pixel;
}

std::string Canvas::Row(int y, COLORREF ink) const {
  std::string row;
  for (int x = 0; x < width_; ++x) {
    const COLORREF pixel = At(x, y);
    row += pixel == ink ? '#' : (pixel == background_ ? '.' : '?');
  }
  return row;
}

std::string Canvas::Picture(COLORREF ink) const {
  std::string picture;
  for (int y = 0; y < height_; ++y) {
    picture += Row(y, ink) + "\n";
  }
  return picture;
}

RECT Canvas::InkBox(COLORREF ink) const {
  // Starts inside out, so the first ink pixel sets all four sides: one at (3,2) gives {3,2,4,3}.
  // Its right side is then at least 1, so 0 means no ink was found.
  RECT box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (At(x, y) == ink) {
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
  }
  return box.right == 0 ? RECT{} : box;
}

}  // namespace gditest
