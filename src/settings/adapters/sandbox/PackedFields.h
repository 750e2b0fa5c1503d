#pragma once

// A control's number placed in its field of a packed option integer: limited to what the field holds (a number
// too large becomes the field's largest value, a negative one 0), so no field spills into the next.

#include <algorithm>
#include <cstdint>

namespace sandbox {

// The field `width` bits wide at bit `shift`.
inline uint32_t PackField(int32_t number, int shift, int width) {
  const int32_t largest = (1 << width) - 1;
  return static_cast<uint32_t>(std::clamp(number, 0, largest)) << shift;
}

inline int32_t FieldOf(uint32_t packed, int shift, int width) {
  return static_cast<int32_t>((packed >> shift) & ((1u << width) - 1));
}

}  // namespace sandbox
