#pragma once

// The C runtime's pseudo-random generator as the hits draw from it at home: rand() gives 0 .. 32767 by the
// runtime's linear congruence. One generator for the process, so the seed the analytics logger sets on the
// starting thread is the one its worker draws from.

#include <cstdint>

void SeedRuntimeRandom(uint32_t seed);
int32_t DrawRuntimeRandom();
