/*
 * Checks where a tray tooltip lands relative to an anchor point and which colour name a status
 * record yields. The placement tests compare the returned rectangle and position word with fixed
 * numbers, and the colour test fills a raw record and expects a name or null.
 */
#include "notify/core/TrayTooltipPlacement.h"

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/interfaces/IZemroCore.h"
#include "notify/core/ToasterGeometry.h"

namespace {

TEST(TrayTooltipPlacementTest, TheTooltipSitsOnTheSideAwayFromTheTaskbar) {
  struct Case {
    int32_t edge;
    RECT rect;
    std::u16string position;
  };
  const POINT anchor{1000, 1050};
  // Each rectangle lies 10 pixels off the anchor and is centred on it along the other axis: for
  // the bottom edge, left is 1000 - 200 / 2 = 900 and top is 1050 - 10 - 60 = 980.
  for (const Case& c :
       {Case{kTaskbarBottom, {900, 980, 1100, 1040}, u"bottom"}, Case{kTaskbarTop, {900, 1060, 1100, 1120}, u"top"},
        Case{kTaskbarLeft, {1010, 1020, 1210, 1080}, u"left"}, Case{kTaskbarRight, {790, 1020, 990, 1080}, u"right"}}) {
    SCOPED_TRACE(c.edge);
    const TrayTooltipPlacement placed = PlaceTrayTooltip(c.edge, anchor, 200, 60);
    EXPECT_EQ(placed.rect.left, c.rect.left);
    EXPECT_EQ(placed.rect.top, c.rect.top);
    EXPECT_EQ(placed.rect.right, c.rect.right);
    EXPECT_EQ(placed.rect.bottom, c.rect.bottom);
    EXPECT_EQ(placed.position, c.position);
  }
}

TEST(TrayTooltipPlacementTest, AnOddWidthKeepsItsWholeWidth) {
  // The right edge is 1000 + 100, so the odd pixel falls on the left, at 899.
  const TrayTooltipPlacement placed = PlaceTrayTooltip(kTaskbarBottom, {1000, 1050}, 201, 61);
  EXPECT_EQ(placed.rect.right - placed.rect.left, 201);
  EXPECT_EQ(placed.rect.bottom - placed.rect.top, 61);
  EXPECT_EQ(placed.rect.right, 1100);
}

TEST(TrayTooltipPlacementTest, TheStateGivesTheColour) {
  struct Case {
    int32_t state;
    int32_t known;
    const char16_t* colour;
  };
  // A known flag of 0 gives red whatever the state holds, even 5, which yields null when the flag
  // is 1.
  for (const Case& c : {Case{0, 1, u"green"}, Case{1, 1, u"yellow"}, Case{2, 1, u"red"}, Case{3, 1, u"gray"},
                        Case{5, 1, nullptr}, Case{-1, 1, nullptr}, Case{0, 0, u"red"}, Case{5, 0, u"red"}}) {
    SCOPED_TRACE(std::to_string(c.state) + " known " + std::to_string(c.known));
    std::array<BYTE, kStatusRecordSize> record{};
    std::memcpy(record.data(), &c.state, sizeof(c.state));
    std::memcpy(record.data() + kStatusStateKnownOffset, &c.known, sizeof(c.known));
    const char16_t* colour = TrayTooltipStateColour(record.data());
    if (c.colour == nullptr) {
      EXPECT_EQ(colour, nullptr);
    } else {
      // The assertion leaves the test before a string could be built from a null pointer.
      ASSERT_NE(colour, nullptr);
      EXPECT_EQ(std::u16string(colour), c.colour);
    }
  }
}

}  // namespace
