#pragma once

#include <cstdint>
#include <vector>

#include "crt/WinTypes.h"

namespace gdi {

// Straight (not premultiplied) 0xAARRGGBB pixels, top row first.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  POINT hotspot;
};

}  // namespace gdi
