/*
 * Turns rectangles, polygons and outlines into pixels on a context's surface. The constructor
 * works out the visible region and clips a cairo context to it; without a surface the drawing
 * calls return at once. Each drawing call builds a path in that one context and hands it to Paint,
 * which fills or strokes it directly for R2_COPYPEN and mixes it through a mask for the other
 * modes that draw. Paint must leave the path empty, because the next shape is appended to whatever
 * is there.
 */
#include "PathPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "GdiObjects.h"
#include "Raster.h"

namespace gdi {
namespace {

// Fine enough that a round end never loses a pixel whose centre lies inside its circle, for pens up to 24
// pixels wide.
constexpr double kTolerance = 0.01;

// Runs alternate on and off along the steps of a thin line; an "on" run of 0 still shows its first pixel.
class StyleWalker {
 public:
  explicit StyleWalker(const std::vector<DWORD>& runs) : runs_(runs) {
    for (DWORD run : runs) {
      period_ += run;
    }
  }

  // Reduces the step to a place within one period, then takes off run lengths until the place
  // falls inside a run; even indexes are on. With runs 3 and 1, step 7 gives place 3, which passes
  // the first run and lands in the gap.
  bool IsOn(long step) const {
    if (runs_.empty() || period_ == 0) {
      return true;
    }
    DWORD position = static_cast<DWORD>(step % period_);
    for (size_t i = 0; i < runs_.size(); ++i) {
      const bool on = i % 2 == 0;
      const DWORD length = runs_[i];
      // Without this test a run of 0 would never match the comparison below. Runs 0 and 2 light
      // steps 0, 2, 4 and so on, the dot taking the first step of the gap.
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

 private:
  // Held by reference, so the runs must outlive the walker.
  const std::vector<DWORD>& runs_;
  DWORD period_ = 0;
};

// Pixels of one row or one column in a row, gathered so that a thin line becomes a few rectangles.
class PixelRun {
 public:
  explicit PixelRun(cairo_t* cairo) : cairo_(cairo) {}
  PixelRun(const PixelRun&) = delete;
  PixelRun& operator=(const PixelRun&) = delete;
  // The last run has no following pixel to push it out, so destruction adds it to the path; this
  // has to happen before the path is painted.
  ~PixelRun() { Flush(); }

  void Add(POINT pixel) {
    if (!Continues(pixel)) {
      Flush();
      first_ = pixel;
      empty_ = false;
    }
    last_ = pixel;
  }

  void Flush() {
    if (empty_) {
      return;
    }
    const long left = std::min(first_.x, last_.x);
    const long top = std::min(first_.y, last_.y);
    cairo_rectangle(cairo_, static_cast<double>(left), static_cast<double>(top),
                    static_cast<double>(std::max(first_.x, last_.x) - left + 1),
                    static_cast<double>(std::max(first_.y, last_.y) - top + 1));
    empty_ = true;
  }

 private:
  bool Continues(POINT pixel) const {
    if (empty_) {
      return false;
    }
    // A run keeps to the direction it began in: after (2,5), (3,5), (4,5), the pixel (4,6) starts
    // a new one, and Flush adds a rectangle at (2,5), 3 wide and 1 high.
    const bool alongRow = first_.y == last_.y && pixel.y == last_.y && std::abs(pixel.x - last_.x) == 1;
    const bool alongColumn = first_.x == last_.x && pixel.x == last_.x && std::abs(pixel.y - last_.y) == 1;
    return alongRow || alongColumn;
  }

  cairo_t* cairo_;
  bool empty_ = true;
  POINT first_{};
  POINT last_{};
};

double Component(BYTE value) { return value / 255.0; }

}  // namespace

PathPainter::PathPainter(DeviceContext& dc) : scope_(dc), surface_(dc.Surface()) {
  if (surface_ == nullptr) {
    return;
  }
  const RECT bounds{0, 0, cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_)};
  visible_ = dc.Visible();
  const RECT box = visible_.Box();
  // MixThroughMask writes to the surface's memory within this region's box, without cairo's own
  // bounds checks, so the region must not reach past the surface.
  if (box.left < bounds.left || box.top < bounds.top || box.right > bounds.right || box.bottom > bounds.bottom) {
    visible_ = Region::Combine(visible_, Region::FromRect(bounds), Region::Operation::And);
  }
  cairo_ = context_.emplace(surface_).Get();
  ClipTo(cairo_);
}

void PathPainter::FillRect(const RECT& rect, COLORREF color, int rop2) {
  if (cairo_ == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) {
    return;
  }
  cairo_rectangle(cairo_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  Paint(Coverage{}, color, rop2);
}

void PathPainter::FillPolygon(const std::vector<POINT>& points, COLORREF color, int rop2) {
  if (cairo_ == nullptr || points.size() < 3) {
    return;
  }
  for (const POINT& point : points) {
    cairo_line_to(cairo_, point.x, point.y);
  }
  cairo_close_path(cairo_);
  Coverage alternate;
  alternate.fillRule = CAIRO_FILL_RULE_EVEN_ODD;
  Paint(alternate, color, rop2);
}

void PathPainter::Outline(const std::vector<POINT>& points, bool closed, const Pen& pen, COLORREF color, int rop2) {
  if (cairo_ == nullptr || pen.style == PS_NULL || points.size() < 2) {
    return;
  }
  const size_t segments = closed ? points.size() : points.size() - 1;
  if (pen.width <= 1) {
    for (size_t i = 0; i < segments; ++i) {
      AddThinLine(points[i], points[(i + 1) % points.size()], pen.dashes);
    }
    // The rectangles all wind the same way, so under the winding rule a pixel that two segments
    // share is still filled once.
    Paint(Coverage{}, color, rop2);
    return;
  }
  // A width of 3 at x 10 spans 9 to 12 around 10.5, pixels 9 to 11; a width of 2 spans 9 to 11
  // around 10, pixels 9 and 10.
  const double centre = pen.width % 2 == 0 ? 0.0 : 0.5;
  for (const POINT& point : points) {
    cairo_line_to(cairo_, point.x + centre, point.y + centre);
  }
  if (closed) {
    cairo_close_path(cairo_);
  }
  Coverage stroke;
  stroke.stroke = true;
  stroke.width = pen.width;
  // cairo puts the context into an error state when every dash is 0, so such a style is stroked
  // solid, as StyleWalker also treats it.
  if (std::any_of(pen.dashes.begin(), pen.dashes.end(), [](DWORD run) { return run > 0; })) {
    stroke.dashes.assign(pen.dashes.begin(), pen.dashes.end());
  }
  Paint(stroke, color, rop2);
}

// One pixel per step along the longer axis, the last point left out.
void PathPainter::AddThinLine(POINT from, POINT to, const std::vector<DWORD>& dashes) {
  const StyleWalker style(dashes);
  const int dx = std::abs(to.x - from.x);
  const int dy = std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  const int steps = std::max(dx, dy);
  // The error term decides when the shorter axis moves, and both tests use its value from before
  // either change. From (0,0) to (4,2) it starts at 2 and yields (0,0), (1,0), (2,1), (3,1),
  // gathered into two rectangles. Equal end points give no steps and draw nothing.
  int error = dx - dy;
  POINT current = from;
  PixelRun run(cairo_);
  for (int step = 0; step < steps; ++step) {
    if (style.IsOn(step)) {
      run.Add(current);
    } else {
      run.Flush();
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
}

void PathPainter::ClipTo(cairo_t* cairo) const {
  for (const RECT& rect : visible_.Rects()) {
    cairo_rectangle(cairo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  // An empty region leaves an empty path here, which clips everything away.
  cairo_clip(cairo);
}

void PathPainter::Prepare(cairo_t* cairo, const Coverage& coverage) const {
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  cairo_set_tolerance(cairo, kTolerance);
  cairo_set_fill_rule(cairo, coverage.fillRule);
  cairo_set_line_width(cairo, coverage.width);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  cairo_set_dash(cairo, coverage.dashes.data(), static_cast<int>(coverage.dashes.size()), 0);
}

void PathPainter::Paint(const Coverage& coverage, COLORREF color, int rop2) {
  if (rop2 == R2_NOP) {
    cairo_new_path(cairo_);
    return;
  }
  if (rop2 != R2_COPYPEN) {
    MixThroughMask(coverage, PixelFromColor(color), rop2);
    return;
  }
  Prepare(cairo_, coverage);
  cairo_set_operator(cairo_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cairo_, Component(GetRValue(color)), Component(GetGValue(color)), Component(GetBValue(color)));
  if (coverage.stroke) {
    cairo_stroke(cairo_);
  } else {
    cairo_fill(cairo_);
  }
}

// Mix modes have no cairo operator: the shape is drawn into a mask of its bounds, and each pixel under the mask
// is mixed once.
void PathPainter::MixThroughMask(const Coverage& coverage, uint32_t pixel, int rop2) {
  // The extents below depend on the line width and dashes, so these are set first.
  Prepare(cairo_, coverage);
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  if (coverage.stroke) {
    cairo_stroke_extents(cairo_, &x1, &y1, &x2, &y2);
  } else {
    cairo_fill_extents(cairo_, &x1, &y1, &x2, &y2);
  }
  const RECT box = visible_.Box();
  // cairo's extents ignore the clip, hence the limit to the visible box. Rounding outwards keeps
  // partly covered edges: 2.5 to 6.5 becomes columns 2 to 6.
  const int left = std::max(static_cast<int>(std::floor(x1)), static_cast<int>(box.left));
  const int top = std::max(static_cast<int>(std::floor(y1)), static_cast<int>(box.top));
  const int right = std::min(static_cast<int>(std::ceil(x2)), static_cast<int>(box.right));
  const int bottom = std::min(static_cast<int>(std::ceil(y2)), static_cast<int>(box.bottom));
  // Copied before the context's path is cleared, because the shape is drawn again in the mask
  // below.
  const std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path(cairo_copy_path(cairo_), &cairo_path_destroy);
  cairo_new_path(cairo_);
  if (left >= right || top >= bottom) {
    return;
  }
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> mask(
      cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top), &cairo_surface_destroy);
  {
    const CairoContext shape(mask.get());
    // Moves device position (left, top) to the mask's first pixel, so clip and path can be
    // replayed in device coordinates. The mask needs the clip itself, since the pixel loop below
    // bypasses the surface's.
    cairo_translate(shape.Get(), -left, -top);
    ClipTo(shape.Get());
    Prepare(shape.Get(), coverage);
    cairo_append_path(shape.Get(), path.get());
    if (coverage.stroke) {
      cairo_stroke(shape.Get());
    } else {
      cairo_fill(shape.Get());
    }
  }
  // Pending cairo drawing must reach memory before the pixels are read and written directly;
  // marking the rectangle dirty afterwards tells cairo that they changed.
  cairo_surface_flush(surface_);
  const unsigned char* maskData = cairo_image_surface_get_data(mask.get());
  const int maskStride = cairo_image_surface_get_stride(mask.get());
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = top; y < bottom; ++y) {
    const unsigned char* covered = maskData + static_cast<ptrdiff_t>(y - top) * maskStride;
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = left; x < right; ++x) {
      if (covered[x - left] != 0) {
        row[x] = MixRop2(row[x], pixel, rop2);
      }
    }
  }
  cairo_surface_mark_dirty_rectangle(surface_, left, top, right - left, bottom - top);
}

}  // namespace gdi
