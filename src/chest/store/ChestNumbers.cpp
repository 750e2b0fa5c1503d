/*
 * Turns the texts of numbers into values and finds the first gap among used numbers. The two
 * lenient parsers skip leading blanks and stop at the first character that is no digit, while a
 * data file's name must be digits throughout. An empty optional keeps "no digit" apart from a real
 * 0.
 */
#include "chest/store/ChestNumbers.h"

namespace {

std::u16string_view WithoutLeadingBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || (text.front() >= u'\t' && text.front() <= u'\r'))) {
    text.remove_prefix(1);
  }
  return text;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  if (c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return -1;
}

}  // namespace

std::optional<DWORD> chestParseHex(std::u16string_view text) {
  text = WithoutLeadingBlanks(text);
  // The prefix goes only when a digit follows it: "0x2A" gives 2A, while "0xg" keeps its "0" and
  // reads as 0.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && HexDigit(text[2]) >= 0) {
    text.remove_prefix(2);
  }
  std::optional<DWORD> number;
  for (char16_t c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) {
      break;
    }
    number = (number.value_or(0) << 4) | static_cast<DWORD>(digit);
  }
  return number;
}

std::optional<uint64_t> chestParseDecimal(std::u16string_view text) {
  text = WithoutLeadingBlanks(text);
  if (!text.empty() && text.front() == u'+') {
    text.remove_prefix(1);
  }
  std::optional<uint64_t> number;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      break;
    }
    number = number.value_or(0) * 10 + static_cast<uint64_t>(c - u'0');
  }
  return number;
}

std::optional<DWORD> chestDataFileNumber(std::u16string_view name) {
  if (name.size() != 8) {
    return std::nullopt;
  }
  DWORD number = 0;
  for (char16_t c : name) {
    const int digit = HexDigit(c);
    if (digit < 0) {
      return std::nullopt;
    }
    number = (number << 4) | static_cast<DWORD>(digit);
  }
  return number;
}

DWORD chestFirstFreeNumber(const std::set<DWORD>& taken, DWORD from) {
  DWORD candidate = from;
  // The set is in order, so the walk ends at the first gap: from 2A with 2A and 2B taken, it gives
  // 2C.
  for (auto it = taken.lower_bound(from); it != taken.end() && *it == candidate; ++it) {
    if (candidate == 0xFFFFFFFF) {
      return 0;
    }
    ++candidate;
  }
  return candidate;
}
