#include "suite/common/SimpleCode.h"

#include <cstdint>

namespace {

// A well-mixed byte for every offset (a 32-bit finaliser of the offset and keys), never a constant mask, so
// the scrambled block is neither the plain block nor its inversion.
uint8_t KeyByte(uint32_t offset, uint32_t seed) {
  uint32_t x = offset * 0x9E3779B1u + seed;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return static_cast<uint8_t>(x);
}

}  // namespace

void cyphSimpleCode(LPVOID block, DWORD length, DWORD key1, DWORD key2) {
  auto* bytes = static_cast<uint8_t*>(block);
  const uint32_t seed = 0x5A17C0DEu ^ key1 ^ (key2 * 0x27D4EB2Du);
  for (DWORD offset = 0; offset < length; ++offset) {
    bytes[offset] ^= KeyByte(offset, seed);
  }
}
