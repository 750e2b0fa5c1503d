#pragma once

// Pictures in the file formats pages link to, for whoever draws them with cairo itself.

#include <cstdint>
#include <span>

#include <cairo.h>

namespace gdi {

// A PNG, JPEG, GIF (its first frame), BMP or ICO (its first picture) file as a premultiplied ARGB32 image
// surface the caller owns; null for anything else or a damaged file.
cairo_surface_t* DecodeImageFile(std::span<const uint8_t> data);

}  // namespace gdi
