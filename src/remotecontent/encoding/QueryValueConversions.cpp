/*
 * Converts query values to integers and UTF-8. Both integer widths share one decimal reader that
 * takes the limits as arguments, and the list element functions forward to the single-value ones,
 * so a piece and a whole value follow the same rules.
 */
#include "remotecontent/encoding/QueryValueConversions.h"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "crt/Utf.h"

namespace {

bool IsBlank(char16_t character) { return character == u' ' || (character >= u'\t' && character <= u'\r'); }

bool IsDigit(char16_t character) { return character >= u'0' && character <= u'9'; }

// The decimal reading shared by both widths; `name` is the standard function whose messages are thrown.
int64_t ReadDecimal(LPCWSTR value, int64_t lowest, int64_t highest, const std::string& name) {
  const char16_t* at = value;
  while (IsBlank(*at)) {
    ++at;
  }
  const bool negative = *at == u'-';
  if (*at == u'-' || *at == u'+') {
    ++at;
  }
  if (!IsDigit(*at)) {
    throw std::invalid_argument("invalid " + name + " argument");
  }
  // Accumulated towards the sign's side, so the lowest value itself never overflows.
  int64_t number = 0;
  for (; IsDigit(*at); ++at) {
    const int digit = *at - u'0';
    // Tests before multiplying, so `number` cannot overflow even at 64 bits. With the 32-bit
    // limits and 214748364 read so far, a 7 passes since (2147483647 - 7) / 10 is 214748364, while
    // an 8 lowers the bound to 214748363 and throws. On the negative side an 8 still passes,
    // giving -2147483648.
    if (negative ? number < (lowest + digit) / 10 : number > (highest - digit) / 10) {
      throw std::out_of_range(name + " argument out of range");
    }
    number = number * 10 + (negative ? -digit : digit);
  }
  return number;
}

}  // namespace

int64_t QueryValueToInt64(LPCWSTR value) {
  return ReadDecimal(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "stoll");
}

int32_t QueryValueToInt32(LPCWSTR value) {
  return static_cast<int32_t>(
      ReadDecimal(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "stoi"));
}

std::string QueryValueToUtf8(const std::string& /*current*/, LPCWSTR value) {
  return crt::Utf16ToUtf8(std::u16string_view(value));
}

std::string RepeatedElementToUtf8(LPCWSTR piece) { return QueryValueToUtf8({}, piece); }

int32_t RepeatedElementToInt32(LPCWSTR piece) { return QueryValueToInt32(piece); }
