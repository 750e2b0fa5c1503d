/*
 * Holds pictures as premultiplied ARGB32 cairo surfaces, which each Picture owns and destroys, and
 * draws them either into a new picture of another size or onto a context's surface through its
 * visible region.
 */
#include "Pictures.h"

#include "CairoContext.h"
#include "Region.h"
#include "gdi/ImageSurfaces.h"

namespace gdi {
uint32_t Premultiplied(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255, so 100.
  const auto channel = [&](int shift) { return (((pixel >> shift) & 0xFFu) * alpha + 127) / 255; };
  return (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

Picture::Picture(int width, int height) : surface_(NewImageSurface(CAIRO_FORMAT_ARGB32, width, height)) {}

Picture::Picture(const DecodedImage& image)
    : surface_(PremultipliedSurface(image.width, image.height, [&image](int x, int y) {
        return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
      })) {}

Picture::~Picture() { cairo_surface_destroy(surface_); }

int Picture::Width() const { return cairo_image_surface_get_width(surface_); }

int Picture::Height() const { return cairo_image_surface_get_height(surface_); }

std::unique_ptr<Picture> Picture::Scaled(int width, int height) const {
  auto scaled = std::make_unique<Picture>(width, height);
  CairoContext context(scaled->surface_);
  cairo_t* cairo = context.Get();
  // The scale must be set before the source, since cairo fixes a source to the transformation in
  // force when it is set; from 32 pixels to 16 the factor is 0.5.
  cairo_scale(cairo, static_cast<double>(width) / Width(), static_cast<double>(height) / Height());
  cairo_set_source_surface(cairo, surface_, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
  cairo_paint(cairo);
  return scaled;
}

std::unique_ptr<Picture> Picture::Copy() const { return Scaled(Width(), Height()); }

void PaintPicture(DeviceContext& dc, const Picture& picture, POINT topLeft, SIZE size) {
  DrawingScope scope(dc);
  cairo_surface_t* surface = dc.Surface();
  if (surface == nullptr || size.cx <= 0 || size.cy <= 0) {
    return;
  }
  CairoContext context(surface);
  cairo_t* cairo = context.Get();
  const Region visible = dc.Visible();
  for (const RECT& rect : visible.Rects()) {
    cairo_rectangle(cairo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  cairo_clip(cairo);
  // The clip above is in device pixels, so it is set before the transformation. Only the corner
  // passes through ToDevice; the size is taken as device pixels.
  const POINT device = dc.ToDevice(topLeft.x, topLeft.y);
  cairo_translate(cairo, device.x, device.y);
  cairo_scale(cairo, static_cast<double>(size.cx) / picture.Width(), static_cast<double>(size.cy) / picture.Height());
  cairo_set_source_surface(cairo, picture.Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
  cairo_paint(cairo);
}

}  // namespace gdi
