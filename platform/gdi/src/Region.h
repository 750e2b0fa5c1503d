#pragma once

// An area of whole pixels kept as bands: non-overlapping rectangles ordered by top, then left. Every
// operation keeps the bands exact, so fills through a region never touch a pixel twice.

#include <vector>

#include "crt/WinTypes.h"

namespace gdi {

class Region {
 public:
  enum class Operation { And, Or, Xor, Diff };

  Region() = default;
  static Region FromRect(const RECT& rect);
  static Region Ellipse(const RECT& bounds);
  static Region RoundRect(const RECT& bounds, int ellipseWidth, int ellipseHeight);

  static Region Combine(const Region& first, const Region& second, Operation operation);

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  RECT Box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  void Offset(int dx, int dy);
  friend bool operator==(const Region& first, const Region& second);

 private:
  std::vector<RECT> rects_;
};

}  // namespace gdi
