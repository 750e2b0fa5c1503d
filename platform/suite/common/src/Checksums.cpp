/*
 * Computes a table-driven CRC-32C and, through one shared helper, SHA-1 and MD5 digests of a block
 * in memory. The digest functions check their pointers and return an error code, while the CRC
 * returns its value directly and so cannot report a bad argument.
 */
#include "suite/common/Checksums.h"

#include <array>
#include <cstring>
#include <vector>

#include "crt/ErrorCodes.h"
#include "suite/crypto/Digest.h"

namespace {

constexpr DWORD kCastagnoliReflected = 0x82F63B78;

constexpr std::array<DWORD, 256> MakeCrcTable() {
  std::array<DWORD, 256> table{};
  for (DWORD byte = 0; byte < 256; ++byte) {
    DWORD crc = byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? (crc >> 1) ^ kCastagnoliReflected : crc >> 1;
    }
    table[byte] = crc;
  }
  return table;
}

constexpr std::array<DWORD, 256> kCrcTable = MakeCrcTable();

}  // namespace

DWORD crcGenerate32c(const void* data, DWORD size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD crc = 0xFFFFFFFF;
  // A null pointer skips the loop, so the result is ~0xFFFFFFFF = 0, the same as for an empty
  // block.
  for (DWORD i = 0; bytes != nullptr && i < size; ++i) {
    crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

namespace {

DWORD GenerateDigest(suite::crypto::DigestAlgorithm algorithm, const BYTE* bytes, DWORD length, BYTE* digest) {
  // Null input is accepted with length 0 and yields the digest of an empty message.
  if ((bytes == nullptr && length != 0) || digest == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::vector<uint8_t> hash = suite::crypto::Digest::Of(algorithm, {bytes, length});
  // No buffer size is passed in, so the caller must provide 20 bytes for SHA-1 or 16 for MD5.
  std::memcpy(digest, hash.data(), hash.size());
  return ERROR_SUCCESS;
}

}  // namespace

DWORD sha1GenerateHash(const BYTE* bytes, DWORD length, BYTE* digest) {
  return GenerateDigest(suite::crypto::DigestAlgorithm::Sha1, bytes, length, digest);
}

DWORD mdaGenerate(const void* data, DWORD size, BYTE* digest) {
  return GenerateDigest(suite::crypto::DigestAlgorithm::Md5, static_cast<const BYTE*>(data), size, digest);
}
