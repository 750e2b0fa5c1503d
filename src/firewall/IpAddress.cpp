/*
 * Copies addresses out of raw socket addresses, compares them and tests them for private ranges.
 * The family steers each step: it selects the offset and size to copy, the number of bytes to
 * compare and the range rules to apply.
 */
#include "firewall/IpAddress.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFamilyOffset = 0;
constexpr size_t kIpv4Offset = 4;
constexpr size_t kIpv6Offset = 8;
constexpr size_t kIpv4Size = 4;
constexpr size_t kIpv6Size = 16;

size_t AddressSize(uint16_t family) {
  return family == kZfwFamilyIpv4 ? kIpv4Size : family == kZfwFamilyIpv6 ? kIpv6Size : 0;
}

int CompareBytes(const uint8_t* a, const uint8_t* b, size_t size) {
  const int order = std::memcmp(a, b, size);
  // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

ip::addr CopyIpAddressFromSockaddr(std::span<const uint8_t, kSocketAddressSize> socketAddress) {
  ip::addr address;
  uint16_t family = 0;
  // Copied bytewise because the buffer need not be aligned for a uint16_t.
  std::memcpy(&family, socketAddress.data() + kFamilyOffset, sizeof family);
  if (family == kZfwFamilyIpv4) {
    std::copy_n(socketAddress.data() + kIpv4Offset, kIpv4Size, address.bytes);
  } else if (family == kZfwFamilyIpv6) {
    std::copy_n(socketAddress.data() + kIpv6Offset, kIpv6Size, address.bytes);
  } else {
    return address;
  }
  address.family = family;
  return address;
}

int CompareIpAddress(const ip::addr& a, const ip::addr& b) {
  if (a.family != b.family) {
    return a.family - b.family;
  }
  const size_t size = AddressSize(a.family);
  return size == 0 ? 1 : CompareBytes(a.bytes, b.bytes, size);
}

bool IsPrivateAddress(const ip::addr& address) {
  const uint8_t* bytes = address.bytes;
  if (address.family == kZfwFamilyIpv4) {
    // The mask keeps the top four bits of the second byte: 172.31 gives 16 and matches, 172.32
    // gives 32 and does not.
    return bytes[0] == 10 || (bytes[0] == 172 && (bytes[1] & 0xF0) == 16) || (bytes[0] == 192 && bytes[1] == 168);
  }
  if (address.family == kZfwFamilyIpv6) {
    // 0xFD & 0xFE is 0xFC, so both fc and fd match; after 0xFE the second byte may run from 0x80
    // to 0xBF.
    return (bytes[0] & 0xFE) == 0xFC || (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80);
  }
  return false;
}

bool IpAddressLess::operator()(const ip::addr& a, const ip::addr& b) const {
  if (a.family != b.family) {
    return a.family < b.family;
  }
  return CompareBytes(a.bytes, b.bytes, AddressSize(a.family)) < 0;
}
