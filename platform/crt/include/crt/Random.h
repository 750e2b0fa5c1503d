#pragma once

// The program's one generator of the random values it draws (confirmation codes, names of objects made for
// another party): seeded once, on first use, from std::random_device, so no two starts draw the same values.
// Any thread may draw.

#include <cstdint>

namespace crt {

// Uniform over 0 .. bound - 1; 0 for a bound of 0.
uint32_t RandomBelow(uint32_t bound);
// Starts the generator again from `seed`, so a test knows what comes next.
void SeedRandom(uint32_t seed);

}  // namespace crt
