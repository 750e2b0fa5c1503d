/*
 * Checks the digests against published values, piecewise against whole input, and that hashing
 * leaves libcrypto unloaded until data is protected. The loading check runs in a child process,
 * because libraries loaded by other tests would spoil it.
 */
#include "suite/crypto/Digest.h"

#include <cstdlib>
#include <string_view>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "suite/crypto/DataProtection.h"
#include "win32/LocalMemory.h"

namespace suite::crypto {
namespace {

// The high half of each byte comes first: 0xBA gives "ba".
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
  // Update skips an empty span, so this is the digest of a checksum that was fed nothing.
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

// RTLD_NOLOAD returns a handle only when the library is already loaded, so asking does not load
// it.
bool LibcryptoLoaded() { return dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// 0 when the digests left libcrypto unloaded and the first protected data loaded it.
int LoadsOfDigestsThenProtection() {
  Digest::Of(DigestAlgorithm::Sha256, BytesOf("abc"));
  Digest::Of(DigestAlgorithm::Md5, BytesOf("abc"));
  // Must be sampled before the protecting call below, which loads the library.
  const bool loadedByDigests = LibcryptoLoaded();
  // Bypasses the key file, whose creation would also load libcrypto, so the load observed comes
  // from sealing.
  const ScopedDataProtectionKey key(DataProtectionKey{});
  uint8_t secret[] = {1, 2, 3};
  DATA_BLOB in{sizeof(secret), secret};
  DATA_BLOB out{};
  const bool protectedData = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out) != FALSE;
  LocalFree(out.pbData);
  return !loadedByDigests && protectedData && LibcryptoLoaded() ? 0 : 1;
}

// In a process of its own: the digests every start takes must not load libcrypto; the first protected data does.
TEST(DigestDeathTest, DigestsLoadNoLibcryptoAndProtectingDataLoadsIt) {
  // This style runs the test binary afresh for the child instead of only forking, so it does not
  // inherit libraries loaded by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LoadsOfDigestsThenProtection()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace suite::crypto
