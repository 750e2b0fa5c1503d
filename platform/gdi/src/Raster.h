#pragma once

// Pixel-exact drawing on a context's surface in device coordinates, cut by what the context may draw on.
// Fills cover left and top edges, not right and bottom ones.

#include <cstdint>

#include "DeviceContext.h"

namespace gdi {

// The home mix modes (ROP2) and ternary raster operations on 24-bit colours; the answer is opaque.
uint32_t MixRop2(uint32_t destination, uint32_t pen, int rop2);
uint32_t MixRop3(uint32_t destination, uint32_t source, uint32_t pattern, DWORD rop);

class Raster {
 public:
  explicit Raster(DeviceContext& dc);
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  bool CanDraw() const { return surface_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsVisible(int x, int y) const;
  // What may be drawn on, in device coordinates within the surface.
  const Region& Visible() const { return visible_; }
  uint32_t* PixelAt(int x, int y) const;

  void Span(int y, int left, int right, uint32_t color, int rop2);
  void Fill(const RECT& rect, uint32_t color, int rop2);
  void Fill(const Region& region, uint32_t color, int rop2);
  void Put(int x, int y, uint32_t color, int rop2);

 private:
  DrawingScope scope_;
  cairo_surface_t* surface_;
  int width_ = 0;
  int height_ = 0;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  Region visible_;
};

}  // namespace gdi
