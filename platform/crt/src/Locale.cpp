#include "crt/Locale.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace crt {
namespace {

// The suite's languages, with the values their home locales carry, and English as a language only.
const std::array<LocaleData, 10> kLocales = {{
    {1025, u"ar", u"SA", u".", u",", u"3;0", 2, 1, 3, u"/", u":", u"dd/MM/yy", u"hh:mm:ss tt", u"\u0635", u"\u0645",
     1256},
    {1028, u"zh", u"TW", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"yyyy/M/d", u"tt hh:mm:ss", u"\u4e0a\u5348",
     u"\u4e0b\u5348", 950},
    {1031, u"de", u"DE", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1033, u"en", u"US", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM", 1252},
    {1037, u"he", u"IL", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM", 1255},
    {1056, u"ur", u"PK", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"h:mm:ss tt", u"AM", u"PM", 1256},
    {1065, u"fa", u"IR", u".", u",", u"3;0", 2, 1, 3, u"/", u":", u"MM/dd/yyyy", u"hh:mm:ss tt", u"\u0642.\u0638",
     u"\u0628.\u0638", 1256},
    {1081, u"hi", u"IN", u".", u",", u"3;2;0", 2, 1, 1, u"-", u":", u"dd-MM-yyyy", u"HH:mm:ss", u"AM", u"PM", 0},
    {2052, u"zh", u"CN", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"yyyy/M/d", u"H:mm:ss", u"\u4e0a\u5348",
     u"\u4e0b\u5348", 936},
    {0x0009, u"en", u"", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM", 1252},
}};

// Formats the invariant locale like English with no country.
constexpr LCID kInvariantAs = 0x0009;
constexpr LCID kEnglishUnitedStates = 1033;

std::atomic<LCID> g_userLocale{kEnglishUnitedStates};

LCID Resolved(LCID locale) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) {
    return g_userLocale.load();
  }
  return locale == LOCALE_INVARIANT ? kInvariantAs : locale;
}

// A field's text, or null when `type` names no text field.
const std::u16string* TextField(const LocaleData& data, LCTYPE type) {
  switch (type) {
    case LOCALE_SDECIMAL:
      return &data.decimalSeparator;
    case LOCALE_STHOUSAND:
      return &data.thousandSeparator;
    case LOCALE_SGROUPING:
      return &data.grouping;
    case LOCALE_SDATE:
      return &data.dateSeparator;
    case LOCALE_STIME:
      return &data.timeSeparator;
    case LOCALE_SSHORTDATE:
      return &data.shortDate;
    case LOCALE_S1159:
      return &data.amDesignator;
    case LOCALE_S2359:
      return &data.pmDesignator;
    case LOCALE_SISO639LANGNAME:
      return &data.languageName;
    case LOCALE_SISO3166CTRYNAME:
      return &data.countryName;
    case LOCALE_STIMEFORMAT:
      return &data.timeFormat;
    default:
      return nullptr;
  }
}

// A numeric field's value, or false when `type` names none.
bool NumberField(const LocaleData& data, LCTYPE type, DWORD& value) {
  switch (type) {
    case LOCALE_ILANGUAGE:
      value = LANGIDFROMLCID(data.id);
      return true;
    case LOCALE_IDIGITS:
      value = data.fractionDigits;
      return true;
    case LOCALE_ILZERO:
      value = data.leadingZero;
      return true;
    case LOCALE_INEGNUMBER:
      value = data.negativeOrder;
      return true;
    case LOCALE_IDEFAULTANSICODEPAGE:
      value = data.ansiCodePage;
      return true;
    default:
      return false;
  }
}

// The home platform writes a language id in hex and the other numbers in decimal.
std::u16string NumberText(LCTYPE type, DWORD value) {
  const std::string text = type == LOCALE_ILANGUAGE ? [&] {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%04x", value);
    return std::string(hex);
  }()
                                                    : std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

int CopyOutNumber(DWORD value, LPWSTR buffer, int bufferSize) {
  constexpr int kUnits = sizeof(DWORD) / sizeof(WCHAR);
  if (bufferSize == 0) {
    return kUnits;
  }
  if (bufferSize < kUnits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy_n(reinterpret_cast<const WCHAR*>(&value), kUnits, buffer);
  return kUnits;
}

}  // namespace

const LocaleData* FindLocale(LCID locale) {
  const LCID wanted = Resolved(locale);
  auto found =
      std::find_if(kLocales.begin(), kLocales.end(), [&](const LocaleData& data) { return data.id == wanted; });
  return found == kLocales.end() ? nullptr : &*found;
}

LCID UserDefaultLocale() { return g_userLocale.load(); }

ScopedUserLocale::ScopedUserLocale(LCID locale) : previous_(g_userLocale.exchange(locale)) {}

ScopedUserLocale::~ScopedUserLocale() { g_userLocale.store(previous_); }

int CopyOutWithTerminator(std::u16string_view text, LPWSTR buffer, int bufferSize) {
  const int needed = static_cast<int>(text.size()) + 1;
  if (bufferSize < 0 || (bufferSize > 0 && buffer == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bufferSize == 0) {
    return needed;
  }
  if (bufferSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return needed;
}

}  // namespace crt

LCID GetUserDefaultLCID() { return crt::UserDefaultLocale(); }

LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(crt::UserDefaultLocale()); }

LANGID GetUserDefaultUILanguage() { return LANGIDFROMLCID(crt::UserDefaultLocale()); }

LCID GetSystemDefaultLCID() { return crt::UserDefaultLocale(); }

LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(crt::UserDefaultLocale()); }

LCID GetThreadLocale() { return crt::UserDefaultLocale(); }

BOOL IsValidLocale(LCID locale, DWORD) { return crt::FindLocale(locale) ? TRUE : FALSE; }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int dataSize) {
  const crt::LocaleData* found = crt::FindLocale(locale);
  if (!found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  const LCTYPE field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  DWORD number = 0;
  if (crt::NumberField(*found, field, number)) {
    return asNumber ? crt::CopyOutNumber(number, data, dataSize)
                    : crt::CopyOutWithTerminator(crt::NumberText(field, number), data, dataSize);
  }
  const std::u16string* text = asNumber ? nullptr : crt::TextField(*found, field);
  if (!text) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  return crt::CopyOutWithTerminator(*text, data, dataSize);
}
