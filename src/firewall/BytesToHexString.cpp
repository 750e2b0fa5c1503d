/*
 * Looks up the high and then the low four bits of each byte in a digit table, so 0x1A becomes
 * "1A".
 */
#include "firewall/BytesToHexString.h"

#include <algorithm>

namespace {

constexpr size_t kMostBytes = 8;
constexpr char16_t kDigits[] = u"0123456789ABCDEF";

}  // namespace

std::u16string BytesToHexString(const BYTE* bytes, size_t count) {
  std::u16string text;
  for (size_t i = 0; i < std::min(count, kMostBytes); ++i) {
    if (i > 0) {
      text += u'-';
    }
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}
