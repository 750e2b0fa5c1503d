#pragma once

// The suite's IP address value and its text conversions. The conversions answer false when they decline a text
// or a value; the program then parses and formats addresses itself.

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kZfwFamilyIpv4 = 2;
inline constexpr uint16_t kZfwFamilyIpv6 = 23;

namespace ip {

// An IPv4 or IPv6 address in network byte order: IPv4 in the first 4 bytes. Family 0 when it holds none.
struct addr {
  uint16_t family = 0;  // 2 for IPv4, 23 for IPv6, as at home
  uint8_t bytes[16] = {};
};

struct _raw_addr4_no {
  uint8_t bytes[4] = {};
};

struct _raw_addr6_no {
  uint8_t bytes[16] = {};
};

namespace detail {

bool from_string(const char16_t* text, _raw_addr4_no& address);
bool from_string(const char16_t* text, _raw_addr6_no& address);
bool to_string(const _raw_addr4_no& address, char16_t* buffer, size_t size);
bool to_string(const _raw_addr6_no& address, char16_t* buffer, size_t size);

}  // namespace detail
}  // namespace ip
