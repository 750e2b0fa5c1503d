#pragma once

#include <cstdint>
#include <string>

namespace hlrender::testing {

// An 8 by 8 picture of one colour (0xRRGGBB) as a file in a format gdk-pixbuf writes ("png", "jpeg", "bmp",
// "ico"); empty when it cannot.
std::string SolidPictureFile(const char* format, uint32_t colour);
// The same as a GIF of two frames, the first in the colour, the second blue; gdk-pixbuf writes no GIF.
std::string SolidGifFile(uint32_t colour);

}  // namespace hlrender::testing
