/*
 * Walks the extra data record by record: each header gives the value's length, and with it the
 * start of the next record. FILE and DISP values are returned to the caller, other values go into
 * the report.
 */
#include "settings/submit/TaggedData.h"

namespace settings {
namespace {

constexpr size_t kTagLength = 4;
constexpr size_t kHeaderLength = 8;
// A record needs more than its header: shorter rests are not parsed.
constexpr size_t kShortestRecord = kHeaderLength + 1;

// Only the low byte of each character counts, as the digits are read.
std::optional<size_t> HexDigit(char16_t character) {
  const auto low = static_cast<unsigned char>(character & 0xFF);
  if (low >= '0' && low <= '9') {
    return low - '0';
  }
  if (low >= 'a' && low <= 'f') {
    return low - 'a' + 10;
  }
  if (low >= 'A' && low <= 'F') {
    return low - 'A' + 10;
  }
  return std::nullopt;
}

// None when a digit is not hexadecimal.
std::optional<size_t> ValueLength(std::u16string_view digits) {
  size_t length = 0;
  for (const char16_t character : digits) {
    const std::optional<size_t> digit = HexDigit(character);
    if (!digit) {
      return std::nullopt;
    }
    // For "0012" the length runs 0, 0, 1, then 1 * 16 + 2 = 18; four digits reach at most 65535.
    length = length * 16 + *digit;
  }
  return length;
}

}  // namespace

TaggedFileAndName ParseTaggedData(std::u16string_view text, SubmitReport& report) {
  TaggedFileAndName found;
  size_t fileAndNameRecords = 0;
  size_t start = 0;
  // In "FILE0003abcDISP0001x" (20 characters) the second record starts at 11, and 20 >= 11 + 9
  // just lets it in.
  while (text.size() >= start + kShortestRecord && report.Count() + fileAndNameRecords < kMaxSubmitFields) {
    const std::u16string_view tag = text.substr(start, kTagLength);
    // A length that is not hexadecimal counts as 0: the header is skipped and nothing is added.
    const size_t length = ValueLength(text.substr(start + kTagLength, kTagLength)).value_or(0);
    if (start + kHeaderLength + length > text.size()) {
      break;
    }
    if (length != 0) {
      std::u16string value(text.substr(start + kHeaderLength, length));
      if (tag == u"FILE") {
        // A repeated FILE replaces the earlier value but counts again towards the limit.
        found.file = std::move(value);
        ++fileAndNameRecords;
      } else if (tag == u"DISP") {
        found.displayName = std::move(value);
        ++fileAndNameRecords;
      } else {
        report.Add(tag, std::move(value));
      }
    }
    start += kHeaderLength + length;
  }
  return found;
}

}  // namespace settings
