/*
 * Turns UTF-16 text into hexadecimal digits and back, four digits for each unit, highest first, so
 * "ab" becomes "00610062". Both directions check the pointers and the needed size before writing,
 * and errors go through one helper that leaves an empty text where the buffer has room. Sizes
 * count units, terminator included.
 */
#include "suite/base/StringEncoding.h"

#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/HexDigit.h"

namespace {

constexpr size_t kDigitsPerUnit = 4;
constexpr char16_t kDigits[] = u"0123456789abcdef";

DWORD Fail(LPWSTR buffer, DWORD size, DWORD code) {
  if (buffer != nullptr && size > 0) {
    buffer[0] = u'\0';
  }
  return code;
}

}  // namespace

DWORD strEncode(LPCWSTR text, LPWSTR buffer, DWORD size) {
  if (text == nullptr || buffer == nullptr) {
    return Fail(buffer, size, ERROR_INVALID_PARAMETER);
  }
  const std::u16string_view units(text);
  // Equality fails too, because the terminator needs a unit: "ab" takes eight digits, so size 8 is
  // refused and 9 is enough.
  if (units.size() * kDigitsPerUnit >= size) {
    return Fail(buffer, size, ERROR_INSUFFICIENT_BUFFER);
  }
  LPWSTR out = buffer;
  for (const char16_t unit : units) {
    for (int shift = 12; shift >= 0; shift -= 4) {
      *out++ = kDigits[(unit >> shift) & 0xF];
    }
  }
  *out = u'\0';
  return ERROR_SUCCESS;
}

DWORD strDecode(LPCWSTR encoded, LPWSTR buffer, DWORD size) {
  if (encoded == nullptr || buffer == nullptr) {
    return Fail(buffer, size, ERROR_INVALID_PARAMETER);
  }
  const std::u16string_view digits(encoded);
  if (digits.size() % kDigitsPerUnit != 0) {
    return Fail(buffer, size, ERROR_INVALID_DATA);
  }
  if (digits.size() / kDigitsPerUnit >= size) {
    return Fail(buffer, size, ERROR_INSUFFICIENT_BUFFER);
  }
  LPWSTR out = buffer;
  for (size_t at = 0; at < digits.size(); at += kDigitsPerUnit) {
    unsigned unit = 0;
    for (size_t i = at; i < at + kDigitsPerUnit; ++i) {
      const int digit = crt::HexDigitValue(digits[i]);
      if (digit < 0) {
        // Units decoded before the bad digit are dropped, as the first one is overwritten by the
        // terminator.
        return Fail(buffer, size, ERROR_INVALID_DATA);
      }
      unit = unit << 4 | static_cast<unsigned>(digit);
    }
    *out++ = static_cast<char16_t>(unit);
  }
  *out = u'\0';
  return ERROR_SUCCESS;
}
