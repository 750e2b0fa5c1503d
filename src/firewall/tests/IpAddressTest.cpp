// The address value: texts parsed by the firewall's own parsers (the suite's library declines every text here),
// written back by its own formatter, ordered and tested for the private ranges.

#include "firewall/IpAddress.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "firewall/IpAddressParsing.h"
#include "firewall/IpAddressToString.h"

namespace {

// std::copy checks no bounds, so the list must not be longer than address.bytes.
ip::addr Address(uint16_t family, std::initializer_list<uint8_t> bytes) {
  ip::addr address;
  address.family = family;
  std::copy(bytes.begin(), bytes.end(), address.bytes);
  return address;
}

// EXPECT_TRUE records a failure but does not stop the test, so a text that fails to parse still
// gives its caller an address.
ip::addr Parsed(const char16_t* text) {
  ip::addr address;
  EXPECT_TRUE(ParseIpAddress(text, address)) << crt::Utf16ToUtf8(text);
  return address;
}

// Some rows look alike but differ in outcome. 10/8 passes because one octet covers eight bits, and
// the missing octets become zero; 10/16 is refused because sixteen bits need two octets, as in
// 10.1/16. 010 reads as decimal 10, not octal 8. Text after a complete IPv4 address is ignored,
// even a lone dot, but a fifth number is refused. A prefix length may not start with a zero, so
// ::1/064 fails.
TEST(IpAddressTest, TextsParseIntoTheirFamilyAndPrivateRanges) {
  const struct {
    const char16_t* text;
    uint16_t family;  // 0: refused
    const char16_t* shown;
    bool isPrivate;
  } rows[] = {
      {u"192.168.1.10", kZfwFamilyIpv4, u"192.168.1.10", true},
      {u"172.16.0.1", kZfwFamilyIpv4, u"172.16.0.1", true},
      {u"172.32.0.1", kZfwFamilyIpv4, u"172.32.0.1", false},
      {u"127.0.0.1", kZfwFamilyIpv4, u"127.0.0.1", false},
      {u"010.001.0.9", kZfwFamilyIpv4, u"10.1.0.9", true},
      {u"10/8", kZfwFamilyIpv4, u"10.0.0.0", true},
      {u"10.1/16", kZfwFamilyIpv4, u"10.1.0.0", true},
      {u"1.2.3.4 rest", kZfwFamilyIpv4, u"1.2.3.4", false},
      {u"1.2.3.4.", kZfwFamilyIpv4, u"1.2.3.4", false},
      {u"fe80::1", kZfwFamilyIpv6, u"fe80::1", true},
      {u"fd00::5", kZfwFamilyIpv6, u"fd00::5", true},
      {u"fec0::1", kZfwFamilyIpv6, u"fec0::1", false},
      {u"::1", kZfwFamilyIpv6, u"::1", false},
      {u"::", kZfwFamilyIpv6, u"::", false},
      {u"1::", kZfwFamilyIpv6, u"1::", false},
      {u"FE80::A:B%eth0", kZfwFamilyIpv6, u"fe80::a:b", true},
      {u"2001:DB8:0:0:1:0:0:1", kZfwFamilyIpv6, u"2001:db8::1:0:0:1", false},
      {u"::ffff:1.2.3.4", kZfwFamilyIpv6, u"::ffff:1.2.3.4", false},
      {u"64:ff9b::10.0.0.1/96", kZfwFamilyIpv6, u"64:ff9b::a00:1", false},
      {u"10/16", 0, u"", false},
      {u"192.168.1", 0, u"", false},
      {u"256.1.1.1", 0, u"", false},
      {u"1.2.3.4/33", 0, u"", false},
      {u"1.2.3.4.5", 0, u"", false},
      {u"", 0, u"", false},
      {u":1::2", 0, u"", false},
      {u"1::2::3", 0, u"", false},
      {u"1:2:3:4:5:6:7:8:9", 0, u"", false},
      {u"12345::", 0, u"", false},
      {u"1:2:3:4:5:6:7:8::", 0, u"", false},
      {u"1:", 0, u"", false},
      {u"::1/129", 0, u"", false},
      {u"::1/064", 0, u"", false},
      // Characters above ASCII fail, though their low bytes would spell an address.
      {u"\u01310.0.0.1", 0, u"", false},
      {u"1\u0661.0.0.1", 0, u"", false},
      {u"fe80::\u0131", 0, u"", false},
  };
  for (const auto& row : rows) {
    const std::string text = crt::Utf16ToUtf8(row.text);
    ip::addr address = Address(kZfwFamilyIpv4, {9, 9, 9, 9});
    EXPECT_EQ(ParseIpAddress(row.text, address), row.family != 0) << text;
    EXPECT_EQ(address.family, row.family) << text;
    // A refused row expects empty text, since family 0 has no written form.
    EXPECT_EQ(IpAddressToString(address), row.shown) << text;
    EXPECT_EQ(IsPrivateAddress(address), row.isPrivate) << text;
  }
}

// Each array starts with bytes that differ from the expected fill, so the test sees the parser
// write it: IPv4 fails with all 0xFF, IPv6 with all zeros.
TEST(IpAddressTest, ANullTextFailsWithTheFamilysFillValue) {
  uint8_t ipv4[4] = {};
  uint8_t ipv6[16] = {1, 2, 3};
  EXPECT_FALSE(ParseIpv4Address(nullptr, ipv4));
  EXPECT_TRUE(std::all_of(ipv4, ipv4 + 4, [](uint8_t byte) { return byte == 0xFF; }));
  EXPECT_FALSE(ParseIpv6Address(nullptr, ipv6));
  EXPECT_TRUE(std::all_of(ipv6, ipv6 + 16, [](uint8_t byte) { return byte == 0; }));
  ip::addr address;
  EXPECT_FALSE(ParseIpAddress(nullptr, address));
  EXPECT_EQ(address.family, 0);
}

// A single zero group is compressed too, as in 1::2:3:4:5:6:7. In the second row, groups 1 and 2
// tie with groups 4 and 5 at two zeros each, and the first run wins: 1::2:0:0:3:4. The ::ffff:
// prefix switches the last four bytes to dotted decimal.
TEST(IpAddressTest, TheFormatterCompressesTheFirstLongestZeroRun) {
  const struct {
    std::array<uint8_t, 16> bytes;
    const char16_t* text;
  } rows[] = {
      {{0, 1, 0, 0, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7}, u"1::2:3:4:5:6:7"},
      {{0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 3, 0, 4}, u"1::2:0:0:3:4"},
      {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}, u"1:2:3:4:5:6:7::"},
      {{0xAB, 0xCD, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7}, u"abcd:1:2:3:4:5:6:7"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4}, u"::ffff:1.2.3.4"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, u"::ffff:0.0.0.0"},
      {{}, u"::"},
  };
  for (const auto& row : rows) {
    uint8_t bytes[16];
    std::copy(row.bytes.begin(), row.bytes.end(), bytes);
    char16_t text[kIpv6TextSize] = {};
    Ipv6ToString(bytes, text, kIpv6TextSize);
    EXPECT_EQ(std::u16string(text), row.text);
    ip::addr again;
    // The text must parse back to the same sixteen bytes. ASSERT_TRUE ends the test here on
    // failure, because the bytes of a failed parse would say nothing about the formatter.
    ASSERT_TRUE(ParseIpAddress(text, again)) << crt::Utf16ToUtf8(text);
    EXPECT_TRUE(std::equal(bytes, bytes + 16, again.bytes)) << crt::Utf16ToUtf8(text);
  }
  // Five units leave room for four characters and the terminator, so 2001:db8:: is cut to 2001.
  char16_t small[5] = {};
  uint8_t bytes[16] = {0x20, 0x01, 0x0D, 0xB8};
  Ipv6ToString(bytes, small, 5);
  EXPECT_EQ(std::u16string(small), u"2001") << "cut to the buffer";
  EXPECT_EQ(IpAddressToString(Address(0, {10, 0, 0, 1})), u"");
  EXPECT_EQ(IpAddressToString(Address(17, {10, 0, 0, 1})), u"");
}

TEST(IpAddressTest, IPv4OrdersBeforeIPv6AndFamilyZeroNeverEquals) {
  const ip::addr low = Parsed(u"9.0.0.1");
  const ip::addr high = Parsed(u"10.0.0.1");
  const ip::addr ipv6 = Parsed(u"::1");
  EXPECT_EQ(CompareIpAddress(low, high), -1);
  EXPECT_EQ(CompareIpAddress(high, low), 1);
  EXPECT_EQ(CompareIpAddress(high, Parsed(u"10.0.0.1")), 0);
  EXPECT_LT(CompareIpAddress(high, ipv6), 0);
  EXPECT_GT(CompareIpAddress(ipv6, low), 0);
  // The two differ first at byte 13, 0 against 1, so the 0xFF in byte 15 no longer counts.
  EXPECT_EQ(CompareIpAddress(Parsed(u"::ff"), Parsed(u"::1:0")), -1) << "bytes compare unsigned, first first";
  const ip::addr none;
  // Comparing two addresses of family 0 gives 1 whichever comes first, which is no use as a sort
  // order. IpAddressLess therefore has to treat them as equivalent, or a set could hold the empty
  // address more than once.
  EXPECT_EQ(CompareIpAddress(none, none), 1);
  const IpAddressLess less;
  EXPECT_FALSE(less(none, none)) << "one key in ordered containers";
  EXPECT_TRUE(less(none, low));
  EXPECT_TRUE(less(low, high));
  EXPECT_TRUE(less(high, ipv6));
}

// The family is read from the start of the buffer, the IPv4 bytes from offset 4 and the IPv6 bytes
// from offset 8.
TEST(IpAddressTest, ASocketAddressGivesItsFamilysBytes) {
  std::array<uint8_t, kSocketAddressSize> socket{};
  socket[0] = kZfwFamilyIpv4;
  socket[4] = 192;
  socket[5] = 168;
  socket[7] = 7;
  // This byte lies just past the IPv4 address and must not show in its text; it becomes the first
  // byte of the IPv6 address below.
  socket[8] = 0xFE;
  EXPECT_EQ(IpAddressToString(CopyIpAddressFromSockaddr(socket)), u"192.168.0.7");
  // The IPv4 bytes stay in offsets 4 to 7, so the expected fe80::1 also proves that they are
  // skipped for IPv6.
  socket[0] = kZfwFamilyIpv6;
  socket[9] = 0x80;
  socket[23] = 1;
  EXPECT_EQ(IpAddressToString(CopyIpAddressFromSockaddr(socket)), u"fe80::1");
  // A family that is neither of the two gives an address of family 0, whatever bytes follow.
  socket[0] = 1;
  EXPECT_EQ(CopyIpAddressFromSockaddr(socket).family, 0);
}

}  // namespace
