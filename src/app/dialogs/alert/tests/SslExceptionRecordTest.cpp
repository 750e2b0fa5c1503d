/*
 * Checks how a certificate chain blob is cut into certificates and when a record counts as holding
 * a certificate or a chain. Entry() and Join() build blobs of length-prefixed entries, and Walk()
 * copies what ChainCertificates() yields into plain vectors that can be compared. Malformed blobs
 * must end the walk while the certificates before the bad entry are kept.
 */
#include "app/dialogs/alert/SslExceptionRecord.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A blob of entries; each entry's first byte is its certificate's marker so the walk's order shows.
std::vector<BYTE> Entry(uint32_t declaredLength, std::initializer_list<BYTE> bytes) {
  // The declared length goes in as four bytes, lowest first, and is independent of the bytes that
  // follow, so a test can declare a length that is wrong.
  std::vector<BYTE> entry = {static_cast<BYTE>(declaredLength), static_cast<BYTE>(declaredLength >> 8),
                             static_cast<BYTE>(declaredLength >> 16), static_cast<BYTE>(declaredLength >> 24)};
  entry.insert(entry.end(), bytes);
  return entry;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> entries) {
  std::vector<BYTE> blob;
  for (const auto& entry : entries) {
    blob.insert(blob.end(), entry.begin(), entry.end());
  }
  return blob;
}

std::vector<std::vector<BYTE>> Walk(const std::vector<BYTE>& blob) {
  std::vector<std::vector<BYTE>> certificates;
  for (const auto certificate : ChainCertificates(blob)) {
    certificates.emplace_back(certificate.begin(), certificate.end());
  }
  return certificates;
}

}  // namespace

TEST(SslExceptionRecordTest, TheChainWalkStopsAtTheBlobsEndAndAtAnEntryThatDoesNotFit) {
  struct Case {
    const char* name;
    std::vector<BYTE> blob;
    std::vector<std::vector<BYTE>> expected;
  };
  // In the last row the second entry's data starts at offset 9, and 9 + 0xFFFFFFFF wraps to 8 in
  // 32 bits. A bounds check on that sum would accept the entry.
  const Case cases[] = {
      {"empty", {}, {}},
      {"three entries", Join({Entry(2, {1, 1}), Entry(1, {2}), Entry(3, {3, 3, 3})}), {{1, 1}, {2}, {3, 3, 3}}},
      {"an empty entry is kept", Join({Entry(0, {}), Entry(1, {4})}), {{}, {4}}},
      {"a truncated length", Join({Entry(1, {5}), {7, 0}}), {{5}}},
      {"a length past the end", Join({Entry(1, {5}), Entry(9, {6, 6})}), {{5}}},
      {"a length that wraps", Join({Entry(1, {5}), Entry(0xFFFFFFFFu, {6})}), {{5}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walk(c.blob), c.expected) << c.name;
  }
}

TEST(SslExceptionRecordTest, ALittleEndianLengthReadsItsHighBytes) {
  std::vector<BYTE> blob = Entry(0x0102, {});
  // 0x0102 is 258 bytes. A reader that took just the low byte would cut a certificate of 2 bytes,
  // which the size check below catches.
  blob.resize(blob.size() + 0x0102, 9);
  const auto certificates = ChainCertificates(blob);
  ASSERT_EQ(certificates.size(), 1u);
  EXPECT_EQ(certificates[0].size(), 0x0102u);
}

TEST(SslExceptionRecordTest, ARecordHoldsACertificateOnlyWithBytesAndALength) {
  static const BYTE kBytes[] = {0x30};
  SslExceptionRecord record;
  EXPECT_FALSE(record.HoldsCertificate());
  // A pointer with a size still at zero does not count as a certificate.
  record.certificate = kBytes;
  EXPECT_FALSE(record.HoldsCertificate());
  record.certificateSize = 1;
  EXPECT_TRUE(record.HoldsCertificate());
  EXPECT_FALSE(record.HoldsChain());
  record.chain = kBytes;
  record.chainSize = 1;
  EXPECT_TRUE(record.HoldsChain());
}
