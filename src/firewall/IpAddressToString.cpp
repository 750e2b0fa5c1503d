/*
 * Formats addresses as text. The suite's library gets the first try, and the formatters here step
 * in when it returns false. For IPv6 the fallback finds the longest run of zero groups, writes the
 * groups around it and cuts the result to the caller's buffer.
 */
#include "firewall/IpAddressToString.h"

#include <algorithm>

#include "crt/Format.h"

namespace {

constexpr size_t kGroups = 8;
constexpr size_t kIpv4TextSize = 50;
constexpr size_t kMappedTailGroup = 6;

// The first byte is the high one: 0x20, 0x01 gives 0x2001.
uint32_t Group(const uint8_t (&bytes)[16], size_t index) { return (bytes[2 * index] << 8) | bytes[2 * index + 1]; }

bool IsIpv4Mapped(const uint8_t (&bytes)[16]) {
  return std::all_of(bytes, bytes + 10, [](uint8_t byte) { return byte == 0; }) && bytes[10] == 0xFF &&
         bytes[11] == 0xFF;
}

// The default start lies past the last group, so without a zero run no index falls inside it.
struct ZeroRun {
  size_t start = kGroups;
  size_t length = 0;
};

ZeroRun LongestZeroRun(const uint8_t (&bytes)[16]) {
  ZeroRun longest;
  for (size_t start = 0; start < kGroups;) {
    size_t end = start;
    while (end < kGroups && Group(bytes, end) == 0) {
      ++end;
    }
    // Strictly greater, so that the first of equally long runs is kept.
    if (end - start > longest.length) {
      longest = {start, end - start};
    }
    // Jumps past the run just measured, or one group ahead when there was none; otherwise the loop
    // would stand still on a non-zero group.
    start = std::max(end, start + 1);
  }
  return longest;
}

std::u16string OwnIpv6Text(const uint8_t (&bytes)[16]) {
  const ZeroRun run = LongestZeroRun(bytes);
  const bool mapped = IsIpv4Mapped(bytes);
  std::u16string text;
  for (size_t index = 0; index < kGroups; ++index) {
    // The run adds one colon and the next group puts its own in front, which makes "::", as in "1"
    // ":" ":2". A run that reaches the end has no next group, so its second colon is added after
    // the loop.
    if (index >= run.start && index < run.start + run.length) {
      if (index == run.start) {
        text += u':';
      }
      continue;
    }
    if (index != 0) {
      text += u':';
    }
    if (mapped && index == kMappedTailGroup) {
      text += crt::FormatW(u"%u.%u.%u.%u", bytes[12], bytes[13], bytes[14], bytes[15]);
      return text;
    }
    text += crt::FormatW(u"%x", Group(bytes, index));
  }
  if (run.length > 0 && run.start + run.length == kGroups) {
    text += u':';
  }
  return text;
}

}  // namespace

void Ipv6ToString(const uint8_t (&bytes)[16], char16_t* buffer, size_t size) {
  // Without room for the terminating zero nothing can be written, and size - 1 below would wrap
  // around.
  if (size == 0) {
    return;
  }
  ip::_raw_addr6_no raw;
  std::copy_n(bytes, 16, raw.bytes);
  if (ip::detail::to_string(raw, buffer, size)) {
    return;
  }
  const std::u16string text = OwnIpv6Text(bytes);
  const size_t length = std::min(text.size(), size - 1);
  std::copy_n(text.data(), length, buffer);
  buffer[length] = u'\0';
}

std::u16string IpAddressToString(const ip::addr& address) {
  if (address.family == kZfwFamilyIpv4) {
    ip::_raw_addr4_no raw;
    std::copy_n(address.bytes, 4, raw.bytes);
    char16_t buffer[kIpv4TextSize] = {};
    if (ip::detail::to_string(raw, buffer, kIpv4TextSize)) {
      return buffer;
    }
    return crt::FormatW(u"%u.%u.%u.%u", address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]);
  }
  if (address.family == kZfwFamilyIpv6) {
    char16_t buffer[kIpv6TextSize] = {};
    Ipv6ToString(address.bytes, buffer, kIpv6TextSize);
    return buffer;
  }
  return {};
}
