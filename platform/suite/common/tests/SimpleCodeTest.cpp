/*
 * Checks that cyphSimpleCode codes a block in place and is its own inverse. Counting and Inverted
 * build the plain block and the one trivial result that the code must not produce.
 */
#include "suite/common/SimpleCode.h"

#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Counting(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The values wrap after 255, so 65536 bytes hold the run 0 to 255 exactly 256 times.
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

std::vector<uint8_t> Inverted(std::vector<uint8_t> bytes) {
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>(~byte);
  }
  return bytes;
}

TEST(SimpleCodeTest, ASecondCallGivesThePlainBlockBack) {
  const std::vector<uint8_t> plain = Counting(65536);
  std::vector<uint8_t> block = plain;
  cyphSimpleCode(block.data(), static_cast<DWORD>(block.size()), 0, 0);
  EXPECT_NE(block, plain);
  EXPECT_NE(block, Inverted(plain));
  cyphSimpleCode(block.data(), static_cast<DWORD>(block.size()), 0, 0);
  EXPECT_EQ(block, plain);
}

TEST(SimpleCodeTest, EveryBlockStartsTheScramblingAfresh) {
  std::vector<uint8_t> whole(8, 0x41);
  // These bytes sit at offset 4 of the whole block but are coded as a block of their own. They
  // match its first four bytes only if the scrambling restarts with the call.
  std::vector<uint8_t> tail(whole.begin() + 4, whole.end());
  cyphSimpleCode(whole.data(), 8, 0, 0);
  cyphSimpleCode(tail.data(), 4, 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(whole.begin(), whole.begin() + 4), tail);
}

TEST(SimpleCodeTest, AnEmptyBlockIsLeftAlone) { cyphSimpleCode(nullptr, 0, 0, 0); }

}  // namespace
