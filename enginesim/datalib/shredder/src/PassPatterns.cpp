/*
 * Decides how many passes an algorithm makes and what each one writes. FillPass either draws
 * random bytes from the caller's generator or repeats one fixed byte over the whole buffer. Passes
 * must lie between 0 and PassCount - 1, since the pattern table is indexed without a check.
 */
#include "enginesim/shredder/PassPatterns.h"

#include <algorithm>
#include <array>

namespace enginesim::shredder {
namespace {

constexpr int kSchemePasses = 26;
constexpr int kThreePasses = 3;
constexpr DWORD kMaximumPasses = 100;

// The fixed patterns of the long scheme's passes 1 to 24: each byte value and then its complement, so that
// every bit is written both ways in turn.
constexpr std::array<unsigned char, kSchemePasses - 2> kSchemePatterns = {
    0x55, 0xAA, 0x92, 0x6D, 0x49, 0xB6, 0x24, 0xDB, 0x00, 0xFF, 0x11, 0xEE,
    0x22, 0xDD, 0x33, 0xCC, 0x44, 0xBB, 0x66, 0x99, 0x77, 0x88, 0x0F, 0xF0};

// One draw gives eight bytes, lowest first: 12 bytes take two draws, and half of the second is
// dropped.
void FillRandom(std::span<unsigned char> bytes, std::mt19937_64& random) {
  size_t at = 0;
  while (at < bytes.size()) {
    const uint64_t word = random();
    for (int shift = 0; shift < 64 && at < bytes.size(); shift += 8) {
      bytes[at++] = static_cast<unsigned char>(word >> shift);
    }
  }
}

bool IsRandomPass(DWORD algorithm, int pass) {
  switch (algorithm) {
    case 0:
      return pass == 0 || pass == kSchemePasses - 1;
    case 1:
      return pass == kThreePasses - 1;
    default:
      return true;
  }
}

unsigned char FixedByte(DWORD algorithm, int pass) {
  if (algorithm == 0) {
    // Pass 1 takes 0x55 and pass 24 takes 0xF0; passes 0 and 25 are random and don't come here.
    return kSchemePatterns[static_cast<size_t>(pass - 1)];
  }
  return pass == 0 ? 0x00 : 0xFF;
}

}  // namespace

int PassCount(DWORD algorithm, DWORD passes) {
  switch (algorithm) {
    case 0:
      return kSchemePasses;
    case 1:
      return kThreePasses;
    default:
      // 0 becomes 1 and 500 becomes 100.
      return static_cast<int>(std::clamp<DWORD>(passes, 1, kMaximumPasses));
  }
}

void FillPass(DWORD algorithm, int pass, std::span<unsigned char> bytes, std::mt19937_64& random) {
  if (IsRandomPass(algorithm, pass)) {
    FillRandom(bytes, random);
  } else {
    std::fill(bytes.begin(), bytes.end(), FixedByte(algorithm, pass));
  }
}

}  // namespace enginesim::shredder
