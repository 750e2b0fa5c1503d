/*
 * Records drawing calls as a list of shapes in call order and paints nothing itself. Each shape
 * starts as a copy of the pending style, so a colour or width set later leaves shapes already
 * recorded unchanged.
 */
#include "hlengine/CanvasGraphics.h"

namespace htmlayout {
void graphics::fill_color(BYTE red, BYTE green, BYTE blue, BYTE transparency) {
  next_.fill = RGB(red, green, blue);
  next_.transparency = transparency;
}

void graphics::line_width(double width) { next_.line_width = width; }

void graphics::rectangle(double x1, double y1, double x2, double y2) {
  canvas_shape shape = next_;
  shape.shape = canvas_shape::kind::rectangle;
  shape.x = x1;
  shape.y = y1;
  shape.x2 = x2;
  shape.y2 = y2;
  shapes_.push_back(shape);
}

void graphics::circle(double x, double y, double radius) {
  // Fields that a circle does not set, such as the second corner, keep whatever next_ holds.
  canvas_shape shape = next_;
  shape.shape = canvas_shape::kind::circle;
  shape.x = x;
  shape.y = y;
  shape.radius = radius;
  shapes_.push_back(shape);
}

void graphics::sector(double x, double y, double radius, double start, double sweep) {
  canvas_shape shape = next_;
  shape.shape = canvas_shape::kind::sector;
  shape.x = x;
  shape.y = y;
  shape.radius = radius;
  shape.start = start;
  shape.sweep = sweep;
  shapes_.push_back(shape);
}

}  // namespace htmlayout
