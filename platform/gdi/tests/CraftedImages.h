#pragma once

// Image files built byte by byte, so a test can declare any size without a file of that size in the tree.

#include <cstdint>
#include <vector>

namespace gditest {

using Bytes = std::vector<uint8_t>;

// A complete PNG file of white 1-bit grey pixels.
Bytes WhitePngFile(uint32_t width, uint32_t height);
// A PNG file whose pixel data stops after its first row, as a bomb's does.
Bytes PngFileOfOneRow(uint32_t width, uint32_t height);
// A complete PNG file of 8-bit RGBA pixels given as straight 0xAARRGGBB, top row first.
Bytes RgbaPngFile(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
// A run-length encoded 8-bit BMP file whose bottom row is of one colour (0xRRGGBB); its end mark leaves the
// rows above transparent.
Bytes RleBmpFile(int32_t width, int32_t height, uint32_t colour);
// An icon file of one picture.
Bytes IconFileOf(const Bytes& picture);

}  // namespace gditest
