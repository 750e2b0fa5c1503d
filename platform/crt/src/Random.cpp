/*
 * Draws and reseeds share one lazily created, randomly seeded Mersenne Twister, and one mutex
 * guards it because the engine is not thread-safe.
 */
#include "crt/Random.h"

#include <mutex>
#include <random>

namespace crt {
namespace {

std::mutex g_mutex;

std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

uint32_t RandomBelow(uint32_t bound) {
  if (bound == 0) {
    return 0;
  }
  const std::lock_guard lock(g_mutex);
  // The distribution includes both ends, so bound 6 gives 0 to 5.
  return std::uniform_int_distribution<uint32_t>(0, bound - 1)(Generator());
}

void SeedRandom(uint32_t seed) {
  const std::lock_guard lock(g_mutex);
  Generator().seed(seed);
}

}  // namespace crt
