/*
 * Reads the integer at the start of a text as the C wtoi family does: skips white space, takes one
 * optional sign, and stops at the first character that is no digit.
 */
#include "crt/LeadingNumber.h"

#include <limits>

namespace crt {
namespace {

bool IsCLocaleSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

template <typename Number, typename Char>
Number Leading(std::basic_string_view<Char> text) {
  size_t at = 0;
  while (at < text.size() && IsCLocaleSpace(static_cast<char32_t>(text[at]))) {
    ++at;
  }
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    ++at;
  }
  // The negative side holds one value more than the positive one.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<Number>::max()) + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const auto digit = static_cast<uint64_t>(text[at] - '0');
    // Tests before multiplying, so the value sticks at the limit. For int32_t, 214748364 followed
    // by 8 exceeds (2147483647 - 8) / 10 = 214748363 and gives 2147483647; followed by 7 it fits.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  // Negating as unsigned avoids overflow at the lowest value. No digits gives 0.
  return static_cast<Number>(negative ? 0 - magnitude : magnitude);
}

}  // namespace

int32_t LeadingInt32(std::u16string_view text) { return Leading<int32_t>(text); }

int32_t LeadingInt32(std::string_view text) { return Leading<int32_t>(text); }

int64_t LeadingInt64(std::u16string_view text) { return Leading<int64_t>(text); }

}  // namespace crt

int _wtoi(const char16_t* text) { return text != nullptr ? crt::LeadingInt32(text) : 0; }

LONG _wtol(const char16_t* text) { return text != nullptr ? crt::LeadingInt32(text) : 0; }

int64_t _wtoi64(const char16_t* text) { return text != nullptr ? crt::LeadingInt64(text) : 0; }
