#pragma once

// Lines, polygons and rectangles drawn as cairo paths on a context's surface, in device coordinates, cut by
// what the context may draw on and never smoothed: a pixel is drawn when its centre lies in the shape.
// A pen one pixel wide draws one pixel per step along the longer axis and leaves out the last point, its style
// counted along those steps, as at home; a wider pen is a round-ended stroke as wide as the pen, centred on the
// pixel for odd widths and on its top-left corner for even ones. Polygons fill by alternation. Every pixel a
// shape covers is drawn once: copied, or mixed with the surface by the mix mode.

#include <cstdint>
#include <optional>
#include <vector>

#include <cairo.h>

#include "CairoContext.h"
#include "DeviceContext.h"

namespace gdi {

class PathPainter {
 public:
  explicit PathPainter(DeviceContext& dc);
  PathPainter(const PathPainter&) = delete;
  PathPainter& operator=(const PathPainter&) = delete;

  void FillRect(const RECT& rect, COLORREF color, int rop2);
  void FillPolygon(const std::vector<POINT>& points, COLORREF color, int rop2);
  // The segments between consecutive points, and from the last back to the first when closed.
  void Outline(const std::vector<POINT>& points, bool closed, const Pen& pen, COLORREF color, int rop2);

 private:
  // How the path in the context becomes pixels.
  struct Coverage {
    bool stroke = false;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    double width = 1;
    std::vector<double> dashes;
  };

  void Prepare(cairo_t* cairo, const Coverage& coverage) const;
  void ClipTo(cairo_t* cairo) const;
  void Paint(const Coverage& coverage, COLORREF color, int rop2);
  void MixThroughMask(const Coverage& coverage, uint32_t pixel, int rop2);
  void AddThinLine(POINT from, POINT to, const std::vector<DWORD>& dashes);

  DrawingScope scope_;
  cairo_surface_t* surface_;
  Region visible_;
  // None when the context has no surface to draw on.
  std::optional<CairoContext> context_;
  cairo_t* cairo_ = nullptr;
};

}  // namespace gdi
