#pragma once

// Pictures with an alpha channel (icons, image-list images) and how they reach a context.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <cairo.h>

#include "DeviceContext.h"
#include "ImageDecoding.h"
#include "ObjectTable.h"

namespace gdi {

// A straight 0xAARRGGBB pixel in cairo's premultiplied form.
uint32_t Premultiplied(uint32_t pixel);

// A new ARGB32 surface filled in one pass from straight pixels (`pixelAt(x, y)`); cairo's error surface, left
// unfilled, when there is no memory for it.
template <class StraightPixelAt>
cairo_surface_t* PremultipliedSurface(int width, int height, StraightPixelAt pixelAt) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    return surface;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      row[x] = Premultiplied(pixelAt(x, y));
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// A premultiplied ARGB picture.
class Picture {
 public:
  Picture(int width, int height);
  explicit Picture(const DecodedImage& image);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const;
  int Height() const;
  cairo_surface_t* Surface() const { return surface_; }
  std::unique_ptr<Picture> Scaled(int width, int height) const;
  std::unique_ptr<Picture> Copy() const;

 private:
  cairo_surface_t* surface_;
};

class Icon : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Icon;
  Icon(std::unique_ptr<Picture> picture, bool cursor, POINT hotspot)
      : Object(kKind), picture(std::move(picture)), cursor(cursor), hotspot(hotspot) {}

  std::unique_ptr<Picture> picture;
  bool cursor;
  POINT hotspot;
  bool shared = false;
};

// Composes the picture over the context at a logical point, scaled to the given size, through its clip.
void PaintPicture(DeviceContext& dc, const Picture& picture, POINT topLeft, SIZE size);

}  // namespace gdi
