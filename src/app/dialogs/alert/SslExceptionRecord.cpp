/*
 * Splits a certificate blob into views without copying: the spans point into the caller's bytes,
 * which must outlive the result.
 */
#include "SslExceptionRecord.h"

namespace {

constexpr size_t kLengthBytes = 4;

uint32_t ReadLittleEndian32(std::span<const BYTE> bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::vector<std::span<const BYTE>> ChainCertificates(std::span<const BYTE> blob) {
  std::vector<std::span<const BYTE>> certificates;
  // The bytes 02 00 00 00 AA BB give one span of two bytes; one to three leftover bytes end the
  // loop.
  while (blob.size() >= kLengthBytes) {
    const uint32_t length = ReadLittleEndian32(blob.first(kLengthBytes));
    blob = blob.subspan(kLengthBytes);
    if (length > blob.size()) {
      break;
    }
    certificates.push_back(blob.first(length));
    blob = blob.subspan(length);
  }
  return certificates;
}
