#pragma once

// The firewall's address value: taken from a connection's socket address, compared, ordered and tested for the
// private ranges.

#include <cstddef>
#include <cstdint>
#include <span>

#include "suite/ip/IpAddress.h"

// A socket address as the firewall hands it over: the family at byte 0, an IPv4 address at bytes 4 to 7, an
// IPv6 address at bytes 8 to 23.
inline constexpr size_t kSocketAddressSize = 28;

// Family 2 and 23 copy their address bytes; any other family gives family 0.
ip::addr CopyIpAddressFromSockaddr(std::span<const uint8_t, kSocketAddressSize> socketAddress);

// IPv4 orders before IPv6 (the difference of the families); within a family the bytes compare unsigned, first
// byte first, giving -1, 0 or 1. A value of any other family compares as 1 with everything, itself included, so
// two family-0 values never compare equal.
int CompareIpAddress(const ip::addr& a, const ip::addr& b);

// 10/8, 172.16/12, 192.168/16, fc00::/7 and fe80::/10. Loopback and family 0 are not private.
bool IsPrivateAddress(const ip::addr& address);

// A strict order for keeping addresses in ordered containers: CompareIpAddress's order, with all family-0 values
// one key (CompareIpAddress alone would make them less than each other).
struct IpAddressLess {
  bool operator()(const ip::addr& a, const ip::addr& b) const;
};
