#pragma once

// The ring of the shields page: eight sectors around a centre, clockwise from the top ("s1" and "s2" upper
// right, "s3" and "s4" lower right, "s5" and "s6" lower left, "s7" and "s8" upper left). A point counts only
// strictly between the ring's inner and outer radius.

#include <optional>
#include <string_view>

inline constexpr int kRingInnerRadius = 87;
inline constexpr int kRingOuterRadius = 175;

// The id of the sector at the offset from the centre; nothing outside the ring. dx = 0 counts as left of the
// centre, dy = 0 as above it; equal magnitudes fall to the sector nearer the horizontal.
std::optional<std::u16string_view> RingSectorAt(int dx, int dy);
