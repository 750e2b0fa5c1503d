#pragma once

// The drawing objects behind the handles.

#include <cstdint>
#include <vector>

#include <cairo.h>

#include "ObjectTable.h"
#include "Region.h"
#include "gdi/GdiTypes.h"

namespace gdi {

class Pen : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Pen;
  Pen() : Object(kKind) {}

  int style = PS_SOLID;  // PS_STYLE_MASK part
  bool geometric = false;
  int width = 1;
  COLORREF color = 0;
  // On and off runs in pixels for PS_USERSTYLE and PS_ALTERNATE; a run of 0 still shows its first pixel.
  std::vector<DWORD> dashes;
  bool extended = false;
};

class Brush : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Brush;
  Brush() : Object(kKind) {}

  bool hollow = false;
  COLORREF color = 0;
};

// A picture of 32-bit pixels (0xAARRGGBB, premultiplied, as cairo keeps them); monochrome bitmaps keep
// only black and white.
class Bitmap : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Bitmap;
  Bitmap(int width, int height, int bitsPerPixel);
  ~Bitmap() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  bool IsMonochrome() const { return bitsPerPixel_ == 1; }
  cairo_surface_t* Surface() const { return surface_; }
  uint32_t* Row(int y) const;
  int selectedCount = 0;
  // The caller's pixels of a DIB section, kept in step with the surface around every drawing operation.
  std::vector<uint8_t> dibBits;
  bool dibBottomUp = false;
  void ImportDibBits();
  void ExportDibBits();

 private:
  int width_;
  int height_;
  int bitsPerPixel_;
  cairo_surface_t* surface_;
};

// Null for a size that is empty or implausibly large.
std::shared_ptr<Bitmap> MakeBitmap(int width, int height, int bitsPerPixel);

class RegionObject : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Region;
  RegionObject() : Object(kKind) {}
  explicit RegionObject(Region initial) : Object(kKind), region(std::move(initial)) {}

  Region region;
};

constexpr uint32_t PixelFromColor(COLORREF color) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

constexpr COLORREF ColorFromPixel(uint32_t pixel) {
  return RGB(static_cast<BYTE>((pixel >> 16) & 0xFF), static_cast<BYTE>((pixel >> 8) & 0xFF),
             static_cast<BYTE>(pixel & 0xFF));
}

}  // namespace gdi
