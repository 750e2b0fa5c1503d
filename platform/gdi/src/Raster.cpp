#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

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
      const bool set = (index >> (inputCount - 1 - input)) & 1u;
      term &= set ? inputs[input] : ~inputs[input];
    }
    result |= term;
  }
  return 0xFF000000u | (result & kColorBits);
}

struct StyleWalker {
  const std::vector<DWORD>& dashes;
  DWORD period = 0;
  explicit StyleWalker(const std::vector<DWORD>& runs) : dashes(runs) {
    for (DWORD run : runs) {
      period += run;
    }
  }
  // Runs alternate on and off; an "on" run of 0 still shows its first pixel.
  bool IsOn(long step) const {
    if (dashes.empty() || period == 0) {
      return true;
    }
    DWORD position = static_cast<DWORD>(step % period);
    for (size_t i = 0; i < dashes.size(); ++i) {
      const bool on = i % 2 == 0;
      const DWORD length = dashes[i];
      if (on && length == 0 && position == 0) {
        return true;
      }
      if (position < length) {
        return on;
      }
      position -= length;
    }
    return false;
  }
};

}  // namespace

uint32_t MixRop2(uint32_t destination, uint32_t pen, int rop2) {
  const uint32_t inputs[2] = {pen, destination};
  return ApplyTruthTable(static_cast<unsigned>(std::clamp(rop2, R2_BLACK, R2_WHITE) - 1), inputs, 2);
}

uint32_t MixRop3(uint32_t destination, uint32_t source, uint32_t pattern, DWORD rop) {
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
  visible_ = Region::Combine(dc.Visible(), Region::FromRect(RECT{0, 0, width_, height_}), Region::Operation::And);
}

bool Raster::IsVisible(int x, int y) const { return surface_ != nullptr && visible_.Contains(x, y); }

uint32_t* Raster::PixelAt(int x, int y) const {
  return reinterpret_cast<uint32_t*>(data_ + static_cast<ptrdiff_t>(y) * stride_) + x;
}

void Raster::Span(int y, int left, int right, uint32_t color, int rop2) {
  if (surface_ == nullptr) {
    return;
  }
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

void Raster::Line(POINT from, POINT to, const Pen& pen, uint32_t color, int rop2) {
  if (pen.style == PS_NULL || surface_ == nullptr) {
    return;
  }
  const StyleWalker style(pen.dashes);
  const int dx = std::abs(to.x - from.x);
  const int dy = std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  const int steps = std::max(dx, dy);
  std::vector<POINT> points;
  int error = dx - dy;
  POINT current = from;
  for (int step = 0; step < steps; ++step) {
    if (style.IsOn(step)) {
      points.push_back(current);
    }
    const int doubled = 2 * error;
    if (doubled > -dy) {
      error -= dy;
      current.x += stepX;
    }
    if (doubled < dx) {
      error += dx;
      current.y += stepY;
    }
  }
  if (pen.width <= 1) {
    for (const POINT& point : points) {
      Put(point.x, point.y, color, rop2);
    }
    return;
  }
  // A wide pen is a round nib moved along the line, its end included; each pixel is mixed once. An odd nib is
  // centred on the pixel, an even one on its top-left corner.
  points.push_back(to);
  const double radius = pen.width / 2.0;
  const double shift = pen.width % 2 == 0 ? 0.5 : 0.0;
  std::set<std::pair<int, int>> covered;
  for (const POINT& point : points) {
    for (int offsetY = -pen.width; offsetY <= pen.width; ++offsetY) {
      for (int offsetX = -pen.width; offsetX <= pen.width; ++offsetX) {
        const double distanceX = offsetX + shift;
        const double distanceY = offsetY + shift;
        if (distanceX * distanceX + distanceY * distanceY <= radius * radius) {
          covered.emplace(point.y + offsetY, point.x + offsetX);
        }
      }
    }
  }
  for (const auto& [y, x] : covered) {
    Put(x, y, color, rop2);
  }
}

void Raster::FillPolygon(const std::vector<POINT>& points, uint32_t color, int rop2) {
  if (points.size() < 3 || surface_ == nullptr) {
    return;
  }
  LONG top = points.front().y;
  LONG bottom = top;
  for (const POINT& point : points) {
    top = std::min(top, point.y);
    bottom = std::max(bottom, point.y);
  }
  for (int y = std::max<int>(top, 0); y < std::min<int>(bottom, height_); ++y) {
    const double centreY = y + 0.5;
    std::vector<double> crossings;
    for (size_t i = 0; i < points.size(); ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % points.size()];
      if ((a.y <= centreY && centreY < b.y) || (b.y <= centreY && centreY < a.y)) {
        crossings.push_back(a.x + (centreY - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centre lies in [left crossing, right crossing).
      Span(y, static_cast<int>(std::ceil(crossings[i] - 0.5)), static_cast<int>(std::ceil(crossings[i + 1] - 0.5)),
           color, rop2);
    }
  }
}

}  // namespace gdi
