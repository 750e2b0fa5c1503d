/*
 * Draws into the pixels of a context's image surface, cut to its visible area. Fills break down
 * into rows for Span, which writes band by band, while Put checks a single pixel; both mix through
 * MixRop2 unless the mode is a plain copy. Without a surface the visible area stays empty and
 * nothing is drawn.
 */
#include "Raster.h"

#include <algorithm>

namespace gdi {
namespace {

constexpr uint32_t kColorBits = 0x00FFFFFF;

// The four (or eight) minterms of a truth table over whole colour words.
uint32_t ApplyTruthTable(unsigned table, const uint32_t* inputs, int inputCount) {
  uint32_t result = 0;
  for (unsigned index = 0; index < (1u << inputCount); ++index) {
    if (((table >> index) & 1u) == 0) {
      continue;
    }
    uint32_t term = kColorBits;
    for (int input = 0; input < inputCount; ++input) {
      // The first input is the highest bit of index: with pattern, source and destination, index 6
      // (binary 110) means pattern and source set, destination clear.
      const bool set = (index >> (inputCount - 1 - input)) & 1u;
      term &= set ? inputs[input] : ~inputs[input];
    }
    result |= term;
  }
  return 0xFF000000u | (result & kColorBits);
}

}  // namespace

// Spelled out rather than through the table walk: shapes in a mix mode call it for every pixel they cover.
uint32_t MixRop2(uint32_t destination, uint32_t pen, int rop2) {
  // R2 codes count from 1, so one less is the table: R2_COPYPEN, 13, gives 12 (binary 1100), the
  // two terms that add up to the pen.
  const auto table = static_cast<unsigned>(std::clamp(rop2, R2_BLACK, R2_WHITE) - 1);
  uint32_t result = 0;
  result |= (table & 8u) != 0 ? pen & destination : 0;
  result |= (table & 4u) != 0 ? pen & ~destination : 0;
  result |= (table & 2u) != 0 ? ~pen & destination : 0;
  result |= (table & 1u) != 0 ? ~pen & ~destination : 0;
  return 0xFF000000u | (result & kColorBits);
}

uint32_t MixRop3(uint32_t destination, uint32_t source, uint32_t pattern, DWORD rop) {
  // The order fixes the meaning of the table in bits 16 to 23: SRCCOPY has 0xCC there, which picks
  // the source.
  const uint32_t inputs[3] = {pattern, source, destination};
  return ApplyTruthTable((rop >> 16) & 0xFFu, inputs, 3);
}

Raster::Raster(DeviceContext& dc) : scope_(dc), surface_(dc.Surface()) {
  if (surface_ == nullptr) {
    return;
  }
  width_ = cairo_image_surface_get_width(surface_);
  height_ = cairo_image_surface_get_height(surface_);
  data_ = cairo_image_surface_get_data(surface_);
  stride_ = cairo_image_surface_get_stride(surface_);
  // Cutting to the surface keeps PixelAt within its memory for every visible pixel, as PixelAt
  // checks nothing itself.
  visible_ = Region::Combine(dc.Visible(), Region::FromRect(RECT{0, 0, width_, height_}), Region::Operation::And);
}

bool Raster::IsVisible(int x, int y) const { return surface_ != nullptr && visible_.Contains(x, y); }

uint32_t* Raster::PixelAt(int x, int y) const {
  // The stride counts bytes, so the row is added before the cast and x after it.
  return reinterpret_cast<uint32_t*>(data_ + static_cast<ptrdiff_t>(y) * stride_) + x;
}

void Raster::Span(int y, int left, int right, uint32_t color, int rop2) {
  if (surface_ == nullptr) {
    return;
  }
  // Bands do not overlap, so a mode such as R2_NOT hits each pixel once.
  for (const RECT& band : visible_.Rects()) {
    if (y < band.top || y >= band.bottom) {
      continue;
    }
    const int from = std::max<int>(left, band.left);
    const int to = std::min<int>(right, band.right);
    if (from >= to) {
      continue;
    }
    uint32_t* const first = PixelAt(from, y);
    if (rop2 == R2_COPYPEN) {
      std::fill_n(first, to - from, color);
      continue;
    }
    for (uint32_t* pixel = first; pixel != first + (to - from); ++pixel) {
      *pixel = MixRop2(*pixel, color, rop2);
    }
  }
}

void Raster::Fill(const RECT& rect, uint32_t color, int rop2) {
  for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, height_); ++y) {
    Span(y, rect.left, rect.right, color, rop2);
  }
}

void Raster::Fill(const Region& region, uint32_t color, int rop2) {
  for (const RECT& rect : region.Rects()) {
    Fill(rect, color, rop2);
  }
}

void Raster::Put(int x, int y, uint32_t color, int rop2) {
  if (IsVisible(x, y)) {
    uint32_t* pixel = PixelAt(x, y);
    *pixel = rop2 == R2_COPYPEN ? color : MixRop2(*pixel, color, rop2);
  }
}

}  // namespace gdi
