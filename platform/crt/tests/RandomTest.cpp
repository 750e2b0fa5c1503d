/*
 * Checks that RandomBelow repeats its sequence after SeedRandom is given the same seed and keeps
 * its draws under the bound.
 */
#include "crt/Random.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<uint32_t> Draws(uint32_t bound, int count) {
  std::vector<uint32_t> draws;
  for (int index = 0; index < count; ++index) {
    draws.push_back(crt::RandomBelow(bound));
  }
  return draws;
}

TEST(RandomTest, TheSameSeedDrawsTheSameValuesAndADifferentOneOthers) {
  crt::SeedRandom(7);
  const std::vector<uint32_t> first = Draws(36, 20);
  // Seeding again restarts the sequence, so the next 20 draws must match the first 20 in order.
  crt::SeedRandom(7);
  EXPECT_EQ(Draws(36, 20), first);
  crt::SeedRandom(8);
  EXPECT_NE(Draws(36, 20), first);
}

TEST(RandomTest, DrawsStayBelowTheBound) {
  for (const uint32_t bound : {0u, 1u, 2u, 36u}) {
    for (const uint32_t draw : Draws(bound, 50)) {
      // Bound 0 leaves no value below it, so the draw must be 0.
      EXPECT_LT(draw, bound == 0 ? 1u : bound);
    }
  }
}

}  // namespace
