/*
 * Measures and draws single lines of text on a device context. DrawTextLine paints the background
 * box first if the mode is OPAQUE, then clips a cairo context to the visible region and passes the
 * run to DrawTextRun. Callers give logical coordinates; they are converted to device coordinates
 * here, just before clipping, filling or drawing.
 */
#include "TextDrawing.h"

#include "CairoContext.h"
#include "Painting.h"
#include "Raster.h"
#include "TextRun.h"

namespace gdi {
namespace {

void ClipTo(cairo_t* cairo, const Region& region) {
  for (const RECT& rect : region.Rects()) {
    cairo_rectangle(cairo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  // The rectangles form one path, so the clip is their union. An empty region leaves an empty
  // path, which clips everything away.
  cairo_clip(cairo);
}

Region VisibleWithin(const DeviceContext& dc, const RECT* clip) {
  Region visible = dc.Visible();
  if (clip != nullptr) {
    visible = Region::Combine(visible, Region::FromRect(dc.ToDevice(*clip)), Region::Operation::And);
  }
  return visible;
}

}  // namespace

const Font& SelectedFont(const DeviceContext& dc) { return *dc.State().font; }

int TextWidth(const DeviceContext& dc, std::u16string_view text) {
  // The last edge is the full width. CharacterEdges returns at least one value, so back() is valid
  // for empty text too.
  return CharacterEdges(SelectedFont(dc), text).back();
}

void FillBackground(DeviceContext& dc, const RECT& rect, const RECT* clip) {
  Raster raster(dc);
  const Region area =
      Region::Combine(Region::FromRect(dc.ToDevice(rect)), VisibleWithin(dc, clip), Region::Operation::And);
  raster.Fill(area, PixelFromColor(dc.State().bkColor), R2_COPYPEN);
}

void DrawTextLine(DeviceContext& dc, std::u16string_view text, POINT topLeft, const RECT* clip, size_t underlined) {
  const Font& font = SelectedFont(dc);
  if (dc.State().bkMode == OPAQUE) {
    const RECT box{topLeft.x, topLeft.y, topLeft.x + TextWidth(dc, text), topLeft.y + font.Metrics().Height()};
    FillBackground(dc, box, clip);
  }
  DrawingScope scope(dc);
  cairo_surface_t* surface = dc.Surface();
  if (surface == nullptr) {
    return;
  }
  CairoContext context(surface);
  cairo_t* cairo = context.Get();
  ClipTo(cairo, VisibleWithin(dc, clip));
  const POINT device = dc.ToDevice(topLeft.x, topLeft.y);
  DrawTextRun(cairo, font, text, device.x, device.y, dc.State().textColor, underlined);
}

}  // namespace gdi
