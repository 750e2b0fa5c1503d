/*
 * Checks the formatter family by family: dotted decimal for IPv4, compressed lower-case hex for
 * IPv6, and empty text for other family values.
 */
#include "firewall/IpAddressToString.h"

#include <algorithm>
#include <initializer_list>

#include <gtest/gtest.h>

namespace {

ZfwIpAddress Address(uint16_t family, std::initializer_list<uint8_t> bytes) {
  ZfwIpAddress address;
  address.family = family;
  std::copy(bytes.begin(), bytes.end(), address.bytes);
  return address;
}

TEST(IpAddressToStringTest, WritesEachFamilyInItsCanonicalForm) {
  EXPECT_EQ(IpAddressToString(Address(kZfwFamilyIpv4, {192, 168, 0, 1})), u"192.168.0.1");
  EXPECT_EQ(IpAddressToString(Address(kZfwFamilyIpv4, {0, 0, 0, 0})), u"0.0.0.0");
  // Groups 2 to 6 are zero and collapse into the double colon.
  EXPECT_EQ(IpAddressToString(Address(kZfwFamilyIpv6, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
            u"2001:db8::1");
  // The empty list copies nothing, so this result rests on a new address starting with zero bytes.
  EXPECT_EQ(IpAddressToString(Address(kZfwFamilyIpv6, {})), u"::");
}

TEST(IpAddressToStringTest, OtherFamiliesGiveNoText) {
  EXPECT_EQ(IpAddressToString(Address(0, {10, 0, 0, 1})), u"");
  EXPECT_EQ(IpAddressToString(Address(17, {10, 0, 0, 1})), u"");
}

}  // namespace
