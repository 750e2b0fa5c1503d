#pragma once

// Pictures from resource data and pages: PNG files through libpng, BMP, JPEG and GIF files through gdk-pixbuf,
// header-less bitmaps and the icon and cursor directories read by hand. Bad data gives nothing, never a crash.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "PixbufDecoding.h"
#include "crt/WinTypes.h"
#include "gdi/DecodedImage.h"

namespace gdi {

// A PNG, a BMP file or a header-less bitmap (an info header, its colours, its pixels).
std::optional<DecodedImage> DecodeBitmap(std::span<const uint8_t> data);

// The picture of an icon (.ico) or cursor (.cur) file nearest to the wanted size, larger ones first on a tie;
// a wanted size of 0 by 0 takes the first picture.
std::optional<DecodedImage> DecodeIconFile(std::span<const uint8_t> data, int wantedWidth, int wantedHeight);

// A page's image: as gdk-pixbuf read it, or decoded here and by libpng; nothing for bad data.
using AnyImage = std::variant<std::monostate, Pixbuf, DecodedImage>;

// A PNG, JPEG, GIF (its first frame), BMP or ICO (its first picture) file.
AnyImage DecodeAnyImageFile(std::span<const uint8_t> data);

}  // namespace gdi
