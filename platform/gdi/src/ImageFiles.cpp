#include "gdi/ImageFiles.h"

#include "ImageDecoding.h"
#include "Pictures.h"

namespace gdi {

cairo_surface_t* DecodeImageFile(std::span<const uint8_t> data) {
  const std::optional<DecodedImage> image = DecodeAnyImageFile(data);
  return image ? cairo_surface_reference(Picture(*image).Surface()) : nullptr;
}

}  // namespace gdi
