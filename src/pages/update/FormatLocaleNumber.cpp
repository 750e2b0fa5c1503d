/*
 * Formats an integer by reading the user's locale settings into a NUMBERFMTW and handing it to
 * GetNumberFormatW.
 */
#include "pages/update/FormatLocaleNumber.h"

#include <cstdio>

#include "crt/Locale.h"
#include "crt/LocaleFormat.h"
#include "crt/Utf.h"

namespace {

constexpr int kInfoSize = 16;

std::u16string LocaleText(LCTYPE type) {
  WCHAR buffer[kInfoSize] = {};
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, kInfoSize) > 0 ? std::u16string(buffer) : std::u16string();
}

// A setting that is missing or does not start with a number gives 0, because sscanf then leaves
// the preset value.
UINT LocaleNumber(LCTYPE type) {
  UINT number = 0;
  std::sscanf(crt::Utf16ToUtf8(LocaleText(type)).c_str(), "%u", &number);
  return number;
}

// Two groups read give 32 for a second group that repeats ("3;2;0"), else the first; fewer give 1.
UINT Grouping() {
  UINT first = 0;
  UINT second = 0;
  if (std::sscanf(crt::Utf16ToUtf8(LocaleText(LOCALE_SGROUPING)).c_str(), "%u;%u", &first, &second) == 2) {
    return second != 0 ? 32 : first;
  }
  return 1;
}

}  // namespace

bool FormatLocaleNumber(int32_t value, std::u16string& text) {
  // Both strings must outlive the GetNumberFormatW call, since the format structure only points at
  // their buffers.
  std::u16string decimal = LocaleText(LOCALE_SDECIMAL);
  std::u16string thousand = LocaleText(LOCALE_STHOUSAND);
  NUMBERFMTW format;
  format.NumDigits = 0;
  format.LeadingZero = LocaleNumber(LOCALE_ILZERO);
  // With a comma as separator, grouping 3 turns 1234567 into 1,234,567 and grouping 32 turns it
  // into 12,34,567.
  format.Grouping = Grouping();
  format.lpDecimalSep = decimal.data();
  format.lpThousandSep = thousand.data();
  format.NegativeOrder = LocaleNumber(LOCALE_INEGNUMBER);
  // GetNumberFormatW takes plain digits with an optional leading minus, which is what to_string
  // gives.
  const std::u16string digits = crt::Utf8ToUtf16(std::to_string(value));
  WCHAR formatted[64] = {};
  if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits.c_str(), &format, formatted, 64) <= 0 || formatted[0] == u'\0') {
    return false;
  }
  text = formatted;
  return true;
}
