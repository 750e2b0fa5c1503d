/*
 * Asks Windows for a locale's ISO language name, then its country name, and joins them with a
 * hyphen in lower case.
 */
#include "notify/core/LocaleIsoCode.h"

#include "crt/CaseFold.h"

namespace {

// Windows documents nine characters, terminator included, as the most either name takes.
constexpr int kIsoNameSize = 9;

bool ReadIsoName(LCID locale, LCTYPE type, std::u16string& name) {
  char16_t buffer[kIsoNameSize] = {};
  if (GetLocaleInfoW(locale, type, buffer, kIsoNameSize) == 0 || buffer[0] == u'\0') {
    return false;
  }
  name = buffer;
  return true;
}

}  // namespace

bool GetLocaleIsoCode(LCID locale, std::u16string& code) {
  code.clear();
  if (!ReadIsoName(locale, LOCALE_SISO639LANGNAME, code)) {
    return false;
  }
  std::u16string country;
  if (!ReadIsoName(locale, LOCALE_SISO3166CTRYNAME, country)) {
    return false;
  }
  code = crt::AsciiToLower(code + u"-" + country);
  return true;
}
