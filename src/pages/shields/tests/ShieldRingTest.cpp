// The ring's sector rule without a page: the eight sectors, the two radii, the axes and the diagonals.

#include "pages/shields/ShieldRing.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(ShieldRingTest, SectorsFollowTheQuadrantAndTheSteeperAxis) {
  struct Row {
    int dx;
    int dy;
    std::optional<std::u16string_view> sector;
  };
  const Row rows[] = {
      // Upper right: steep s1, flat s2.
      {30, -120, u"s1"},
      {120, -30, u"s2"},
      // Lower right: flat s3, steep s4.
      {120, 30, u"s3"},
      {30, 120, u"s4"},
      // Lower left: steep s5, flat s6.
      {-30, 120, u"s5"},
      {-120, 30, u"s6"},
      // Upper left: flat s7, steep s8.
      {-120, -30, u"s7"},
      {-30, -120, u"s8"},
      // dx = 0 is left of the centre, dy = 0 above it.
      {0, 120, u"s5"},
      {0, -120, u"s8"},
      {120, 0, u"s2"},
      {-120, 0, u"s7"},
      // Equal magnitudes fall to the sector nearer the horizontal.
      {100, -100, u"s2"},
      {100, 100, u"s3"},
      {-100, 100, u"s6"},
      {-100, -100, u"s7"},
      // The radii themselves lie outside; just inside them counts.
      {87, 0, std::nullopt},
      {0, -87, std::nullopt},
      {88, 0, u"s2"},
      {175, 0, std::nullopt},
      {0, 175, std::nullopt},
      {174, 0, u"s2"},
      {105, 140, std::nullopt},  // exactly 175 away
      {0, 0, std::nullopt},
      {200, 200, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RingSectorAt(row.dx, row.dy), row.sector) << row.dx << ", " << row.dy;
  }
}

}  // namespace
