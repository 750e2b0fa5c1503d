#include "gdi/ImageFiles.h"

#include <variant>

#include "ImageDecoding.h"
#include "Pictures.h"

namespace gdi {
namespace {

// The surface for its caller, or null when cairo had no memory for it.
cairo_surface_t* SurfaceOrNull(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    return surface;
  }
  cairo_surface_destroy(surface);
  return nullptr;
}

struct SurfaceOf {
  cairo_surface_t* operator()(std::monostate) const { return nullptr; }

  // gdk-pixbuf's pixels go straight into the surface, so a large picture is held twice at most, and briefly.
  cairo_surface_t* operator()(const Pixbuf& pixbuf) const {
    const PixbufPixels pixels(*pixbuf);
    return SurfaceOrNull(
        PremultipliedSurface(pixels.Width(), pixels.Height(), [&pixels](int x, int y) { return pixels.At(x, y); }));
  }

  cairo_surface_t* operator()(const DecodedImage& image) const {
    const Picture picture(image);
    return SurfaceOrNull(cairo_surface_reference(picture.Surface()));
  }
};

}  // namespace

cairo_surface_t* DecodeImageFile(std::span<const uint8_t> data) {
  return std::visit(SurfaceOf{}, DecodeAnyImageFile(data));
}

}  // namespace gdi
