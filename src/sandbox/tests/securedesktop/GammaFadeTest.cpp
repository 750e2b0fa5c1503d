/*
 * Checks the arithmetic of the screen fade and the test that decides whether a gamma ramp can be
 * faded, both on plain values without a display.
 */
#include "sandbox/securedesktop/GammaFade.h"

#include <gtest/gtest.h>

namespace {

using sandbox::FadeDirection;

TEST(GammaFadeTest, TheMultiplierGoesBetweenHalfAndFullIn250Milliseconds) {
  struct Case {
    FadeDirection direction;
    uint64_t elapsed;
    uint32_t multiplier;
  };
  // 256 is full brightness. Brightening at 125 ms gives 128 + 128 * 125 / 250 = 192. At 249 ms the
  // exact value is 255.488 and 256 is expected, so there the fraction goes up.
  const Case cases[] = {
      {FadeDirection::Darken, 0, 256},     {FadeDirection::Darken, 125, 192},   {FadeDirection::Darken, 250, 128},
      {FadeDirection::Darken, 900, 128},   {FadeDirection::Brighten, 0, 128},   {FadeDirection::Brighten, 125, 192},
      {FadeDirection::Brighten, 250, 256}, {FadeDirection::Brighten, 249, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sandbox::FadeMultiplier(c.direction, c.elapsed), c.multiplier) << c.elapsed;
  }
}

TEST(GammaFadeTest, ARampWithoutRiseInAChannelOrWithAFullRedProbeIsNotFaded) {
  EXPECT_TRUE(sandbox::IsFadeUsable(gdi::IdentityGammaRamp()));
  for (size_t channel = 0; channel < 3; ++channel) {
    gdi::GammaRamp flat = gdi::IdentityGammaRamp();
    // The last entry keeps the first one's high byte and differs only in the low byte, which does
    // not count as a rise.
    flat[channel * 256 + 255] = flat[channel * 256] | 0x00FF;
    EXPECT_FALSE(sandbox::IsFadeUsable(flat)) << channel;
  }
  gdi::GammaRamp bright = gdi::IdentityGammaRamp();
  // Entry 181 lies in the first channel, red. Its high byte decides: 0xFF refuses the ramp and
  // 0xFE does not.
  bright[181] = 0xFF12;
  EXPECT_FALSE(sandbox::IsFadeUsable(bright));
  bright[181] = 0xFE12;
  EXPECT_TRUE(sandbox::IsFadeUsable(bright));
}

}  // namespace
