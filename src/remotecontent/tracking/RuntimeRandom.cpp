/*
 * A linear congruential generator with one locked state, so concurrent draws each take their own
 * step.
 */
#include "remotecontent/tracking/RuntimeRandom.h"

#include "crt/Lock.h"

namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;

crt::Mutex generatorLock;
uint32_t state ZM_GUARDED_BY(generatorLock) = 1;

}  // namespace

void SeedRuntimeRandom(uint32_t seed) {
  const crt::MutexLock hold(generatorLock);
  state = seed;
}

int32_t DrawRuntimeRandom() {
  const crt::MutexLock hold(generatorLock);
  // Unsigned arithmetic wraps at 32 bits. From state 1 the sum is 2745024, whose upper half gives
  // 41.
  state = state * kMultiplier + kIncrement;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}
