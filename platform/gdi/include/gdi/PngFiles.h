#pragma once

// PNG files read with libpng, which cairo loads at every start anyway, so the pictures most pages show need no
// gdk-pixbuf. The samples come out as gdk-pixbuf gave them: palette, grey and transparency expanded, 16-bit
// samples cut to 8, no gamma applied.

#include <cstdint>
#include <optional>
#include <span>

#include "gdi/DecodedImage.h"

namespace gdi {

// The picture of a whole PNG file; nothing for a damaged or cut-off file or one over the decoding limits.
std::optional<DecodedImage> DecodePng(std::span<const uint8_t> data);

}  // namespace gdi
