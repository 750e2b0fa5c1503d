#pragma once

// The graphics object a canvas behaviour draws with: filled shapes in one fill colour at a time, kept as a list
// so the canvas can paint them onto any context and tests can read what was drawn. Angles are radians, 0 points
// right and they grow clockwise on screen.

#include <vector>

#include "crt/WinTypes.h"

namespace htmlayout {

struct canvas_shape {
  enum class kind { rectangle, circle, sector };

  kind shape = kind::rectangle;
  // Red in the lowest byte, as RGB() makes it.
  COLORREF fill = 0;
  // 0 is opaque, 255 invisible.
  BYTE transparency = 0;
  // The outline's width in the fill colour; 0 draws none.
  double line_width = 0;
  // A rectangle's first corner, or the centre of a circle or sector.
  double x = 0;
  double y = 0;
  // A rectangle's opposite corner.
  double x2 = 0;
  double y2 = 0;
  double radius = 0;
  double start = 0;
  double sweep = 0;
};

class graphics {
 public:
  void fill_color(BYTE red, BYTE green, BYTE blue, BYTE transparency = 0);
  void line_width(double width);
  void rectangle(double x1, double y1, double x2, double y2);
  void circle(double x, double y, double radius);
  // The pie slice from `start` sweeping `sweep` around the centre.
  void sector(double x, double y, double radius, double start, double sweep);

  const std::vector<canvas_shape>& shapes() const { return shapes_; }

 private:
  canvas_shape next_;
  std::vector<canvas_shape> shapes_;
};

}  // namespace htmlayout
