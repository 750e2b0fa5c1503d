#include "suite/crypto/Digest.h"

#include <string_view>

#include <gtest/gtest.h>

namespace suite::crypto {
namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(DigestTest, KnownAnswers) {
  EXPECT_EQ(Hex(Digest::Of(DigestAlgorithm::Md5, BytesOf("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(Digest::Of(DigestAlgorithm::Sha1, BytesOf("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(Digest::Of(DigestAlgorithm::Sha256, BytesOf("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(Digest::Of(DigestAlgorithm::Sha256, {})),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(DigestTest, PiecesGiveTheDigestOfTheWholeAndFinishStartsOver) {
  Digest digest(DigestAlgorithm::Sha256);
  digest.Update(BytesOf("a"));
  digest.Update(BytesOf("bc"));
  EXPECT_EQ(digest.Finish(), Digest::Of(DigestAlgorithm::Sha256, BytesOf("abc")));
  digest.Update(BytesOf("abc"));
  EXPECT_EQ(digest.Finish(), Digest::Of(DigestAlgorithm::Sha256, BytesOf("abc")));
  EXPECT_EQ(Digest::SizeOf(DigestAlgorithm::Sha1), 20u);
}

}  // namespace
}  // namespace suite::crypto
