#include "remotecontent/tracking/RuntimeRandom.h"

#include <mutex>

namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;

std::mutex generatorLock;
uint32_t state = 1;

}  // namespace

void SeedRuntimeRandom(uint32_t seed) {
  const std::scoped_lock hold(generatorLock);
  state = seed;
}

int32_t DrawRuntimeRandom() {
  const std::scoped_lock hold(generatorLock);
  state = state * kMultiplier + kIncrement;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}
