/*
 * Maps an offset from the ring's centre to a sector id: points off the ring are rejected, the
 * signs pick the quadrant and the larger magnitude picks its half.
 */
#include "pages/shields/ShieldRing.h"

#include <cstdlib>

namespace {

// Squared distances, so the bounds stay exact.
bool InsideRing(long long dx, long long dy) {
  const long long distance = dx * dx + dy * dy;
  return distance > kRingInnerRadius * kRingInnerRadius && distance < kRingOuterRadius * kRingOuterRadius;
}

}  // namespace

std::optional<std::u16string_view> RingSectorAt(int dx, int dy) {
  if (!InsideRing(dx, dy)) {
    return std::nullopt;
  }
  // Offset (100, -120) has 100 < 120 and is steep, so it falls in s1.
  const bool steep = std::abs(dx) < std::abs(dy);
  if (dx > 0) {
    if (dy <= 0) {
      return steep ? u"s1" : u"s2";
    }
    return steep ? u"s4" : u"s3";
  }
  if (dy > 0) {
    return steep ? u"s5" : u"s6";
  }
  return steep ? u"s8" : u"s7";
}
