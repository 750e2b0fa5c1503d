#pragma once

// A memory context over a bitmap of its own, filled with one colour, whose pixels tests read back as rows
// of characters: '#' for the ink colour, '.' for the background, '?' for anything else.

#include <string>

#include "gdi/Gdi.h"

namespace gditest {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  HBITMAP Bitmap() const { return bitmap_; }
  COLORREF At(int x, int y) const;
  std::string Row(int y, COLORREF ink) const;
  std::string Picture(COLORREF ink) const;
  // The smallest rectangle holding every pixel of the ink colour; empty when there is none.
  RECT InkBox(COLORREF ink) const;

 private:
  int width_;
  int height_;
  COLORREF background_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

}  // namespace gditest
