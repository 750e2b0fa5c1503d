/*
 * Holds the simulated machine's shared state and the helpers that turn paths and addresses into
 * look-up keys. FileSha256 identifies a file by its content for the signature list; ParseAddress
 * and AddressKey together turn an address text into the key of the address tables.
 */
#include "UtilMachine.h"

#include <cstring>
#include <fstream>
#include <vector>

#include <arpa/inet.h>

#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "suite/crypto/Digest.h"

namespace suite::util {

UtilMachine& UtilMachine::Instance() {
  static UtilMachine machine;
  return machine;
}

// Takes the mutex itself, and that mutex is not recursive, so a caller must have released it
// first. An entry reads like "GeoIP(3) -> 1460".
void UtilMachine::Record(const std::string& call, const std::string& arguments, uint64_t result) {
  std::lock_guard lock(mutex);
  calls.push_back(call + "(" + arguments + ") -> " + std::to_string(result));
}

std::optional<std::string> FileSha256(const std::u16string& windowsPath) {
  std::filesystem::path host;
  if (machine::MapWindowsPath(windowsPath, host) != 0) {
    return std::nullopt;
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // Read in blocks: programs a test signs are megabytes.
  crypto::Digest hash(crypto::DigestAlgorithm::Sha256);
  std::vector<char> block(65536);
  // The last, short block makes read fail but still leaves a count, so both are checked: 70000
  // bytes come as 65536 and then 4464, and the next read gives 0 and ends the loop.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    hash.Update({reinterpret_cast<const uint8_t*>(block.data()), static_cast<size_t>(in.gcount())});
  }
  // Reaching the end also stops the loop, but only a real read error sets bad; a digest of half a
  // file must not be returned.
  if (in.bad()) {
    return std::nullopt;
  }
  const std::vector<uint8_t> digest = hash.Finish();
  return std::string(digest.begin(), digest.end());
}

std::optional<ip::addr> ParseAddress(const std::u16string& text) {
  const std::string narrow = crt::Utf16ToUtf8(text);
  ip::addr address;
  if (::inet_pton(AF_INET, narrow.c_str(), address.bytes) == 1) {
    address.family = kZfwFamilyIpv4;
    return address;
  }
  if (::inet_pton(AF_INET6, narrow.c_str(), address.bytes) == 1) {
    address.family = kZfwFamilyIpv6;
    return address;
  }
  return std::nullopt;
}

std::string AddressKey(const ip::addr& address) {
  // Parsing an IPv4 address fills only the first four bytes, so the rest must stay out of the key.
  // The size is passed along because address bytes may be zero.
  const size_t size = address.family == kZfwFamilyIpv4 ? 4 : sizeof(address.bytes);
  return std::to_string(address.family) + ":" + std::string(reinterpret_cast<const char*>(address.bytes), size);
}

}  // namespace suite::util
