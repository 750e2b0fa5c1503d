/*
 * Reads IPv4 and IPv6 addresses from text. Each public parser handles null, asks the suite's
 * library and, if that declines, narrows the text to ASCII and runs the parser written here.
 * ParseIpAddress tries IPv4 before IPv6 and records the family that succeeded. The local parsers
 * return a prefix length or kError, and the public functions only use that to tell success from
 * failure.
 */
#include "firewall/IpAddressParsing.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr int kError = -1;
constexpr int kIpv4Bits = 32;
constexpr int kIpv6Bits = 128;
constexpr size_t kIpv4Numbers = 4;

std::optional<std::string> AsciiText(const char16_t* text) {
  std::string ascii;
  for (; *text != u'\0'; ++text) {
    if (*text > 0x7F) {
      return std::nullopt;
    }
    ascii += static_cast<char>(*text);
  }
  return ascii;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Decimal digits up to the end of the text, at most `most`; `noLeadingZero` refuses "07". kError otherwise.
int ReadPrefixLength(const char* text, int most, bool noLeadingZero) {
  // With noLeadingZero set, a lone "0" is still a valid length; only a zero followed by more text
  // is refused.
  if (!IsDigit(*text) || (noLeadingZero && text[0] == '0' && text[1] != '\0')) {
    return kError;
  }
  int length = 0;
  for (; IsDigit(*text); ++text) {
    length = length * 10 + (*text - '0');
    // Checking after each digit also keeps a long row of digits from overflowing the int.
    if (length > most) {
      return kError;
    }
  }
  return *text == '\0' ? length : kError;
}

// Dotted numbers with an optional "/prefix"; the prefix length, or kError.
int ParseOwnIpv4(const char* text, uint8_t (&bytes)[4]) {
  size_t count = 0;
  int prefix = kError;
  uint8_t numbers[kIpv4Numbers] = {};
  for (;;) {
    // "1.2.3.4.5" fails here, when the loop comes round for a fifth number.
    if (count == kIpv4Numbers || !IsDigit(*text)) {
      return kError;
    }
    int value = 0;
    for (; IsDigit(*text); ++text) {
      value = value * 10 + (*text - '0');
      if (value > 255) {
        return kError;
      }
    }
    numbers[count++] = static_cast<uint8_t>(value);
    if (*text == '.' && IsDigit(text[1])) {
      ++text;
      continue;
    }
    if (*text == '/' && IsDigit(text[1])) {
      prefix = ReadPrefixLength(text + 1, kIpv4Bits, false);
      if (prefix == kError) {
        return kError;
      }
    } else if (*text != '\0' && *text != '.' && *text != '/' && count != kIpv4Numbers) {
      return kError;
    }
    break;
  }
  // Without a prefix all four numbers are required. With one, the numbers given must cover its
  // whole bytes: "10/8" needs 8 / 8 = 1 number and passes, "10/16" needs 2 and fails. Numbers left
  // out stay 0.
  if (prefix == kError ? count != kIpv4Numbers : static_cast<size_t>(prefix / 8) > count) {
    return kError;
  }
  std::copy_n(numbers, kIpv4Numbers, bytes);
  return prefix == kError ? kIpv4Bits : prefix;
}

// Up to four dotted numbers without leading zeros and an optional "/prefix", to the end of the text, written at
// `out`. False when the text is no such address.
bool ParseEmbeddedIpv4(const char* text, uint8_t* out, int& prefix) {
  // Gathered here first, so that `out` is untouched on failure. On success four bytes are written
  // even for fewer numbers, and the caller has to make sure they fit.
  uint8_t numbers[kIpv4Numbers] = {};
  size_t count = 0;
  for (;;) {
    if (count == kIpv4Numbers || !IsDigit(*text) || (text[0] == '0' && IsDigit(text[1]))) {
      return false;
    }
    int value = 0;
    for (; IsDigit(*text); ++text) {
      value = value * 10 + (*text - '0');
      if (value > 255) {
        return false;
      }
    }
    numbers[count++] = static_cast<uint8_t>(value);
    if (*text == '.') {
      ++text;
      continue;
    }
    if (*text == '/') {
      // The limit is 128, not 32, because the prefix counts the bits of the whole IPv6 address.
      prefix = ReadPrefixLength(text + 1, kIpv6Bits, true);
      if (prefix == kError) {
        return false;
      }
    } else if (*text != '\0') {
      return false;
    }
    break;
  }
  std::copy_n(numbers, kIpv4Numbers, out);
  return true;
}

// Writes groups into bytes_ from the left, notes where "::" stood and opens the gap once the text
// has been read. The fields are never reset, so an object serves for one Parse only.
class Ipv6Reader {
 public:
  int Parse(const char* text, uint8_t (&bytes)[16]) {
    // A leading colon must be the first of two. The pointer is left on the second, which Colon
    // then takes as the zero run because no digit came before it.
    if (*text == ':' && *++text != ':') {
      return kError;
    }
    if (!ReadGroups(text)) {
      return kError;
    }
    // The last group has no colon after it to store it, so that is done here.
    if (sawDigit_ && !StoreGroup()) {
      return kError;
    }
    if (!FillZeroRun()) {
      return kError;
    }
    std::copy_n(bytes_, sizeof bytes_, bytes);
    return prefix_;
  }

 private:
  bool ReadGroups(const char* text) {
    for (const char* groupStart = text; *text != '\0'; ++text) {
      const int digit = HexValue(*text);
      if (digit >= 0) {
        if (++digits_ > 4) {
          return false;
        }
        group_ = (group_ << 4) | digit;
        sawDigit_ = true;
      } else if (*text == ':') {
        groupStart = text + 1;
        if (!Colon(text[1] == '\0')) {
          return false;
        }
      } else if (*text == '.') {
        if (filled_ + 4 <= sizeof bytes_ && ParseEmbeddedIpv4(groupStart, bytes_ + filled_, prefix_)) {
          filled_ += 4;
          // Drops the digits gathered as hexadecimal, or Parse would store them as one more group.
          sawDigit_ = false;
        }
        return true;
      } else {
        return *text != '/' || (prefix_ = ReadPrefixLength(text + 1, kIpv6Bits, true)) != kError;
      }
    }
    return true;
  }

  // A colon with no digits before it is the second of "::" and marks the zero run; a second such
  // mark, as in "1::2::3" or ":::", fails. A colon after digits stores the group but may not end
  // the text: "1:" fails, "1::" does not.
  bool Colon(bool endsText) {
    if (!sawDigit_) {
      if (zeroRun_ >= 0) {
        return false;
      }
      zeroRun_ = static_cast<int>(filled_);
      return true;
    }
    return !endsText && StoreGroup();
  }

  bool StoreGroup() {
    // A ninth group fails here, as there is room for eight of two bytes each.
    if (filled_ + 2 > sizeof bytes_) {
      return false;
    }
    bytes_[filled_++] = static_cast<uint8_t>(group_ >> 8);
    bytes_[filled_++] = static_cast<uint8_t>(group_ & 0xFF);
    group_ = 0;
    digits_ = 0;
    sawDigit_ = false;
    return true;
  }

  // Without "::" the groups must fill all 16 bytes; with it at least one group must be missing.
  // For "1::2", filled_ is 4 and zeroRun_ is 2: bytes 2 and 3 move to 14 and 15, and bytes 2 to 13
  // become zero.
  bool FillZeroRun() {
    if (zeroRun_ < 0) {
      return filled_ == sizeof bytes_;
    }
    if (filled_ == sizeof bytes_) {
      return false;
    }
    const size_t run = static_cast<size_t>(zeroRun_);
    // Copied from the end because source and target can overlap: with 14 bytes filled and the run
    // at 2, twelve bytes move up by only two.
    std::copy_backward(bytes_ + run, bytes_ + filled_, bytes_ + sizeof bytes_);
    std::fill(bytes_ + run, bytes_ + run + (sizeof bytes_ - filled_), 0);
    return true;
  }

  uint8_t bytes_[16] = {};
  size_t filled_ = 0;
  // Byte offset in bytes_ where "::" stood, or -1 while none was seen.
  int zeroRun_ = -1;
  uint32_t group_ = 0;
  int digits_ = 0;
  bool sawDigit_ = false;
  // Returned by Parse, so a kError stored here by a bad prefix makes the whole address fail.
  int prefix_ = kIpv6Bits;
};

}  // namespace

bool ParseIpv4Address(const char16_t* text, uint8_t (&bytes)[4]) {
  if (text == nullptr) {
    std::fill_n(bytes, 4, 0xFF);
    return false;
  }
  ip::_raw_addr4_no raw;
  if (ip::detail::from_string(text, raw)) {
    std::copy_n(raw.bytes, 4, bytes);
    return true;
  }
  const std::optional<std::string> ascii = AsciiText(text);
  return ascii && ParseOwnIpv4(ascii->c_str(), bytes) != kError;
}

bool ParseIpv6Address(const char16_t* text, uint8_t (&bytes)[16]) {
  if (text == nullptr) {
    std::fill_n(bytes, 16, 0);
    return false;
  }
  ip::_raw_addr6_no raw;
  if (ip::detail::from_string(text, raw)) {
    std::copy_n(raw.bytes, 16, bytes);
    return true;
  }
  const std::optional<std::string> ascii = AsciiText(text);
  return ascii && Ipv6Reader().Parse(ascii->c_str(), bytes) != kError;
}

bool ParseIpAddress(const char16_t* text, ip::addr& address) {
  // IPv4 is parsed into a local array, so the address is cleared and filled only once the text is
  // known to fit. Clearing it also removes what an earlier IPv6 value left in the bytes after the
  // first four.
  uint8_t ipv4[4] = {};
  if (ParseIpv4Address(text, ipv4)) {
    address = {};
    address.family = kZfwFamilyIpv4;
    std::copy_n(ipv4, 4, address.bytes);
    return true;
  }
  if (ParseIpv6Address(text, address.bytes)) {
    address.family = kZfwFamilyIpv6;
    return true;
  }
  address.family = 0;
  return false;
}
