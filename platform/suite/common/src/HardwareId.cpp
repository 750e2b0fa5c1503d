/*
 * Derives a machine identifier from the SHA-256 hash of the MachineGuid registry text. The value
 * is read anew on each call, so the identifier stays the same as long as that text does.
 */
#include "suite/common/HardwareId.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "registry/Registry.h"
#include "suite/crypto/Digest.h"

namespace {

constexpr DWORD kMachineGuidCapacity = 128;

std::u16string ReadMachineGuid() {
  HKEY key = nullptr;
  // Asking for the 64-bit view gives 32-bit and 64-bit callers the same value.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Cryptography", 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS) {
    return {};
  }
  char16_t text[kMachineGuidCapacity] = {};
  // Holds back one character, 256 - 2 = 254 bytes, so the zeroed array stays terminated even if
  // the stored text is not.
  DWORD size = sizeof text - sizeof(char16_t);
  const LSTATUS status = RegQueryValueExW(key, u"MachineGuid", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::u16string(text) : std::u16string();
}

}  // namespace

DWORD GetHardwareId(DWORD, BYTE* buffer, DWORD size) {
  if (buffer == nullptr || size < kHardwareIdSize) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  const std::u16string identity = ReadMachineGuid();
  if (identity.empty()) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Hashes the UTF-16 bytes without a terminator: 36 characters make 72 bytes.
  const std::vector<uint8_t> digest = suite::crypto::Digest::Of(
      suite::crypto::DigestAlgorithm::Sha256,
      std::span(reinterpret_cast<const uint8_t*>(identity.data()), identity.size() * sizeof(char16_t)));
  std::memcpy(buffer, digest.data(), kHardwareIdSize);
  return ERROR_SUCCESS;
}
