#pragma once

// The text of an address as the firewall's lists and dialogs show it. The suite's library is asked first; when
// it declines, the firewall's own formatter writes it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "suite/ip/IpAddress.h"

// Room for any text Ipv6ToString writes, the terminating zero included.
inline constexpr size_t kIpv6TextSize = 50;

// Dotted decimal for IPv4, Ipv6ToString's text for IPv6, empty for any other family.
std::u16string IpAddressToString(const ip::addr& address);

// The longest run of zero groups (the first of equal runs, a single zero group too) as "::", other groups in
// lower-case hexadecimal without leading zeros, and an IPv4-mapped address with its dotted tail
// ("::ffff:1.2.3.4"). Writes at most `size` characters with the terminating zero.
void Ipv6ToString(const uint8_t (&bytes)[16], char16_t* buffer, size_t size);
