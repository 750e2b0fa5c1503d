/*
 * Keeps one recorded drawing per element and paints it with cairo onto a GDI context. A content
 * draw asks for new shapes only when the drawing is dirty or the box has changed size, and
 * otherwise replays the kept ones. Marking a drawing dirty just sets a flag, so new shapes appear
 * at the next content draw. Detaching drops the element's drawing.
 */
#include "hlengine/Canvas.h"

#include <cmath>
#include <numbers>

#include <cairo.h>

#include "gdi/Gdi.h"

namespace htmlayout {
namespace {

// A COLORREF holds red in its lowest byte, so shifts 0, 8 and 16 give red, green and blue:
// 0x0000FF is full red.
double Channel(COLORREF color, int shift) { return static_cast<double>((color >> shift) & 0xFF) / 255.0; }

void TracePath(cairo_t* cairo, const canvas_shape& shape) {
  switch (shape.shape) {
    case canvas_shape::kind::rectangle:
      cairo_rectangle(cairo, shape.x, shape.y, shape.x2 - shape.x, shape.y2 - shape.y);
      return;
    case canvas_shape::kind::circle:
      cairo_arc(cairo, shape.x, shape.y, shape.radius, 0, 2 * std::numbers::pi);
      cairo_close_path(cairo);
      return;
    case canvas_shape::kind::sector:
      // Cairo's angles grow from the x axis towards the y axis, which points down: clockwise on screen.
      cairo_move_to(cairo, shape.x, shape.y);
      // cairo_arc adds full turns to an end angle that lies below the start, so a sweep of minus a
      // quarter turn would come out as the other three quarters.
      if (shape.sweep >= 0) {
        cairo_arc(cairo, shape.x, shape.y, shape.radius, shape.start, shape.start + shape.sweep);
      } else {
        cairo_arc_negative(cairo, shape.x, shape.y, shape.radius, shape.start, shape.start + shape.sweep);
      }
      cairo_close_path(cairo);
      return;
  }
}

void PaintShapes(cairo_t* cairo, const graphics& shapes) {
  for (const canvas_shape& shape : shapes.shapes()) {
    // A round shape without a positive radius draws nothing rather than a point or an inverted path.
    if (shape.shape != canvas_shape::kind::rectangle && shape.radius <= 0) {
      continue;
    }
    // A shape without an outline leaves its path behind after the fill; without this it would be
    // filled again with the next shape.
    cairo_new_path(cairo);
    TracePath(cairo, shape);
    // Transparency runs opposite to alpha: 0 is opaque, 255 invisible, and 51 gives 0.8. The
    // stroke below uses this same source, so outline and fill share colour and transparency.
    cairo_set_source_rgba(cairo, Channel(shape.fill, 0), Channel(shape.fill, 8), Channel(shape.fill, 16),
                          (255.0 - shape.transparency) / 255.0);
    cairo_fill_preserve(cairo);
    if (shape.line_width > 0) {
      cairo_set_line_width(cairo, shape.line_width);
      cairo_stroke(cairo);
    }
  }
}

// A bitmap of the box's size selected into a memory context, whose pixels cairo draws on between two copies.
class BoxBitmap {
 public:
  BoxBitmap(HDC target, LONG width, LONG height) : memory_(CreateCompatibleDC(target)) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    // Top-down rows, as cairo keeps them.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ != nullptr) {
      previous_ = SelectObject(memory_, bitmap_);
    }
  }
  ~BoxBitmap() {
    if (bitmap_ != nullptr) {
      // GDI does not delete a bitmap that is still selected into a context, so the previous object
      // goes back first.
      SelectObject(memory_, previous_);
      DeleteObject(bitmap_);
    }
    DeleteDC(memory_);
  }
  BoxBitmap(const BoxBitmap&) = delete;
  BoxBitmap& operator=(const BoxBitmap&) = delete;

  HDC Context() const { return memory_; }
  // Null when the bitmap could not be made; the caller then leaves the target as it was.
  unsigned char* Bits() const { return bitmap_ != nullptr ? static_cast<unsigned char*>(bits_) : nullptr; }

 private:
  HDC memory_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

// Smooth edges need what lies beneath the box: it is copied in, drawn over and copied back.
void PaintInto(HDC hdc, const RECT& area, const graphics& shapes) {
  const LONG width = area.right - area.left;
  const LONG height = area.bottom - area.top;
  const BoxBitmap box(hdc, width, height);
  unsigned char* bits = box.Bits();
  if (bits == nullptr) {
    return;
  }
  BitBlt(box.Context(), 0, 0, width, height, hdc, area.left, area.top, SRCCOPY);
  // Rows of 32-bit pixels need no padding, so a stride of width * 4 fits the bitmap exactly. RGB24
  // ignores the fourth byte, so whatever the copy left there has no effect.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_RGB24, width, height, width * 4);
  cairo_t* cairo = cairo_create(surface);
  PaintShapes(cairo, shapes);
  cairo_destroy(cairo);
  // Finishing completes cairo's drawing into the bitmap's memory, which must happen before the
  // copy back.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  BitBlt(hdc, area.left, area.top, width, height, box.Context(), 0, 0, SRCCOPY);
}

}  // namespace

// Drawing is subscribed to whatever the caller passes, so a derived canvas need not ask for it.
canvas::canvas(UINT subscription, const char* name) : behavior(subscription | HANDLE_DRAW, name) {}

BOOL canvas::on_draw(HELEMENT element, UINT layer, HDC hdc, const RECT& area) {
  if (layer != DRAW_CONTENT) {
    return FALSE;
  }
  const LONG width = area.right - area.left;
  const LONG height = area.bottom - area.top;
  // An empty box counts as handled, but the kept shapes and their dirty flag stay untouched until
  // there is room to draw.
  if (width <= 0 || height <= 0) {
    return TRUE;
  }
  drawing& kept = drawings_[element];
  if (kept.dirty || kept.width != width || kept.height != height) {
    // Recording starts from an empty list, or the new shapes would pile up on the old ones.
    kept.shapes = graphics();
    draw(element, kept.shapes, static_cast<UINT>(width), static_cast<UINT>(height));
    kept.width = width;
    kept.height = height;
    kept.dirty = false;
  }
  PaintInto(hdc, area, kept.shapes);
  return TRUE;
}

void canvas::detached(HELEMENT element) { drawings_.erase(element); }

void canvas::set_dirty(HELEMENT element) {
  if (const auto found = drawings_.find(element); found != drawings_.end()) {
    found->second.dirty = true;
  }
}

// The result points into the kept entry: a later redraw changes what it shows, and detaching the
// element ends its life. Null means nothing is kept for the element.
const graphics* canvas::last_drawing(HELEMENT element) const {
  const auto found = drawings_.find(element);
  return found != drawings_.end() ? &found->second.shapes : nullptr;
}

}  // namespace htmlayout
