/*
 * Answers locale queries in the style of the Windows API from a fixed table of locale records. A
 * query turns default and invariant ids into a concrete one, finds its record, picks a numeric or
 * text field, and copies it out by that API's rule that a buffer size of 0 asks for the needed
 * size. The user, system, thread and UI defaults all come from one process-wide atomic id, which
 * ScopedUserLocale replaces for a time. The records are static and constant, so pointers to them
 * and to their fields stay valid and need no lock.
 */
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

// The locales of the suite's language modules, with the values their home locales carry, and English as a
// language only. The pirate module's language (1909) is no locale at home.
const std::array<LocaleData, 46> kLocales = {{
    {1025, u"ar", u"SA", u".", u",", u"3;0", 2, 1, 3, u"/", u":", u"dd/MM/yy", u"hh:mm:ss tt", u"\u0635", u"\u0645",
     1256},
    {1026, u"bg", u"BG", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"d.M.yyyy", u"H:mm:ss", u"", u"", 1251},
    {1027, u"ca", u"ES", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"d/M/yyyy", u"H:mm:ss", u"a. m.", u"p. m.", 1252},
    {1028, u"zh", u"TW", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"yyyy/M/d", u"tt hh:mm:ss", u"\u4e0a\u5348",
     u"\u4e0b\u5348", 950},
    {1029, u"cs", u"CZ", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"H:mm:ss", u"dop.", u"odp.",
     1250},
    {1030, u"da", u"DK", u",", u".", u"3;0", 2, 1, 1, u"-", u":", u"dd-MM-yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1031, u"de", u"DE", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1032, u"el", u"GR", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"d/M/yyyy", u"h:mm:ss tt", u"\u03c0\u03bc",
     u"\u03bc\u03bc", 1253},
    {1033, u"en", u"US", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM", 1252},
    {1035, u"fi", u"FI", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"d.M.yyyy", u"H:mm:ss", u"", u"", 1252},
    {1036, u"fr", u"FR", u",", u"\u00a0", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1037, u"he", u"IL", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM", 1255},
    {1038, u"hu", u"HU", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"yyyy. MM. dd.", u"H:mm:ss", u"de.", u"du.",
     1250},
    {1040, u"it", u"IT", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1041, u"ja", u"JP", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"yyyy/MM/dd", u"H:mm:ss", u"\u5348\u524d",
     u"\u5348\u5f8c", 932},
    {1042, u"ko", u"KR", u".", u",", u"3;0", 2, 1, 1, u"-", u":", u"yyyy-MM-dd", u"tt h:mm:ss", u"\uc624\uc804",
     u"\uc624\ud6c4", 949},
    {1043, u"nl", u"NL", u",", u".", u"3;0", 2, 1, 1, u"-", u":", u"d-M-yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1044, u"nb", u"NO", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"HH:mm:ss", u"a.m.", u"p.m.",
     1252},
    {1045, u"pl", u"PL", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"HH:mm:ss", u"", u"", 1250},
    {1046, u"pt", u"BR", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1048, u"ro", u"RO", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"HH:mm:ss", u"a.m.", u"p.m.", 1250},
    {1049, u"ru", u"RU", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"H:mm:ss", u"", u"", 1251},
    {1050, u"hr", u"HR", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"d.M.yyyy.", u"H:mm:ss", u"", u"", 1250},
    {1051, u"sk", u"SK", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"d. M. yyyy", u"H:mm:ss", u"", u"", 1250},
    {1053, u"sv", u"SE", u",", u"\u00a0", u"3;0", 2, 1, 1, u"-", u":", u"yyyy-MM-dd", u"HH:mm:ss", u"", u"", 1252},
    {1054, u"th", u"TH", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"d/M/yyyy", u"H:mm:ss", u"AM", u"PM", 874},
    {1055, u"tr", u"TR", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"d.MM.yyyy", u"HH:mm:ss", u"\u00d6\u00d6",
     u"\u00d6S", 1254},
    {1056, u"ur", u"PK", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"h:mm:ss tt", u"AM", u"PM", 1256},
    {1057, u"id", u"ID", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"", u"", 1252},
    {1058, u"uk", u"UA", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"H:mm:ss", u"", u"", 1251},
    {1059, u"be", u"BY", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"H:mm:ss", u"", u"", 1251},
    {1060, u"sl", u"SI", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"d. MM. yyyy", u"HH:mm:ss", u"", u"", 1250},
    {1061, u"et", u"EE", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"d.MM.yyyy", u"H:mm:ss", u"", u"", 1257},
    {1062, u"lv", u"LV", u",", u"\u00a0", u"3;0", 2, 1, 1, u".", u":", u"dd.MM.yyyy", u"HH:mm:ss", u"", u"", 1257},
    {1063, u"lt", u"LT", u",", u"\u00a0", u"3;0", 2, 1, 1, u"-", u":", u"yyyy-MM-dd", u"HH:mm:ss", u"", u"", 1257},
    {1065, u"fa", u"IR", u".", u",", u"3;0", 2, 1, 3, u"/", u":", u"MM/dd/yyyy", u"hh:mm:ss tt", u"\u0642.\u0638",
     u"\u0628.\u0638", 1256},
    {1066, u"vi", u"VN", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"h:mm:ss tt", u"SA", u"CH", 1258},
    {1081, u"hi", u"IN", u".", u",", u"3;2;0", 2, 1, 1, u"-", u":", u"dd-MM-yyyy", u"HH:mm:ss", u"AM", u"PM", 0},
    {1086, u"ms", u"MY", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"d/MM/yyyy", u"h:mm:ss tt", u"PG", u"PTG", 1252},
    {1093, u"bn", u"IN", u".", u",", u"3;2;0", 2, 1, 1, u"-", u":", u"dd-MM-yy", u"HH:mm:ss", u"AM", u"PM", 0},
    {2052, u"zh", u"CN", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"yyyy/M/d", u"H:mm:ss", u"\u4e0a\u5348",
     u"\u4e0b\u5348", 936},
    {2057, u"en", u"GB", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM", 1252},
    {2070, u"pt", u"PT", u",", u"\u00a0", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"HH:mm:ss", u"", u"", 1252},
    {2074, u"sr", u"CS", u",", u".", u"3;0", 2, 1, 1, u".", u":", u"d.M.yyyy.", u"H:mm:ss", u"", u"", 1250},
    {3082, u"es", u"ES", u",", u".", u"3;0", 2, 1, 1, u"/", u":", u"dd/MM/yyyy", u"H:mm:ss", u"", u"", 1252},
    {0x0009, u"en", u"", u".", u",", u"3;0", 2, 1, 1, u"/", u":", u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM", 1252},
}};

// Formats the invariant locale like English with no country.
constexpr LCID kInvariantAs = 0x0009;
// The default until a ScopedUserLocale replaces it. It must have a record in the table, or lookups
// of the default locale would fail from the start.
constexpr LCID kEnglishUnitedStates = 1033;

// Shared by all threads, so a change made in one is seen by all of them. The atomic protects the
// single value only, not a series of calls that expect the same locale throughout.
std::atomic<LCID> g_userLocale{kEnglishUnitedStates};

LCID Resolved(LCID locale) {
  // User default, system default and 0 all mean the current user locale. The stored id is returned
  // without being resolved again.
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) {
    return g_userLocale.load();
  }
  return locale == LOCALE_INVARIANT ? kInvariantAs : locale;
}

// A field's text, or null when `type` names no text field.
const std::u16string* TextField(const LocaleData& data, LCTYPE type) {
  // The type must arrive without flag bits, as the cases compare whole values; GetLocaleInfoW
  // strips them first. The returned pointer refers into the static table.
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
  // The value is written only when the type matches, so the caller's variable keeps its content on
  // false.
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
      // The table holds 0 here for ids 1081 and 1093, so a result of 0 is a valid answer and not a
      // failure.
      value = data.ansiCodePage;
      return true;
    default:
      return false;
  }
}

// The home platform writes a language id in hex and the other numbers in decimal.
std::u16string NumberText(LCTYPE type, DWORD value) {
  // The language id is padded to at least four hex digits: 1031 gives "0407". The buffer holds the
  // eight digits a 32-bit value can need, plus the terminator.
  const std::string text = type == LOCALE_ILANGUAGE ? [&] {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%04x", value);
    return std::string(hex);
  }()
                                                    : std::to_string(value);
  // The text is pure ASCII, so copying it character by character is a correct conversion to
  // UTF-16.
  return std::u16string(text.begin(), text.end());
}

// Writes the raw value across the character buffer, in the byte order of the machine and without a
// terminator. Sizes are counted in characters, so a 4-byte DWORD takes 2 units of 2 bytes. Size 0
// asks for that count, and a size of 1 or below 0 fails.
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

// Returns null for an id without a record; there is no fallback from a regional variant to its
// main language. So 2057 is found, while 3081, another English locale, is not. The invariant
// locale returns the record with id 9, and its language id therefore reads "0009".
const LocaleData* FindLocale(LCID locale) {
  const LCID wanted = Resolved(locale);
  auto found =
      std::find_if(kLocales.begin(), kLocales.end(), [&](const LocaleData& data) { return data.id == wanted; });
  return found == kLocales.end() ? nullptr : &*found;
}

LCID UserDefaultLocale() { return g_userLocale.load(); }

// Swaps the id in one atomic step and remembers the old one. The new id is neither checked nor
// resolved, so it has to be one from the table; with another value, lookups of the default locale
// return null while the scope lasts.
ScopedUserLocale::ScopedUserLocale(LCID locale) : previous_(g_userLocale.exchange(locale)) {}

// Puts back the value seen at construction, whatever was stored since. Scopes therefore have to
// end in the reverse of the order in which they began, also across threads.
ScopedUserLocale::~ScopedUserLocale() { g_userLocale.store(previous_); }

// Returns the length including the terminator, both for a size query and after a copy, so "de"
// gives 3. The result of a success is at least 1, which leaves 0 to mean failure alone.
int CopyOutWithTerminator(std::u16string_view text, LPWSTR buffer, int bufferSize) {
  const int needed = static_cast<int>(text.size()) + 1;
  // Checked before the size query, so a negative size is a parameter error. A null buffer is
  // accepted only with size 0.
  if (bufferSize < 0 || (bufferSize > 0 && buffer == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bufferSize == 0) {
    return needed;
  }
  // A buffer that is too small is left untouched; no shortened text is written.
  if (bufferSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return needed;
}

}  // namespace crt

// This and the getters below read the same id, so a ScopedUserLocale changes the user, system,
// thread and UI answers together.
LCID GetUserDefaultLCID() { return crt::UserDefaultLocale(); }

LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(crt::UserDefaultLocale()); }

LANGID GetUserDefaultUILanguage() { return LANGIDFROMLCID(crt::UserDefaultLocale()); }

LCID GetSystemDefaultLCID() { return crt::UserDefaultLocale(); }

LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(crt::UserDefaultLocale()); }

LCID GetThreadLocale() { return crt::UserDefaultLocale(); }

// Valid means that the table has a record for the id. The flags argument is ignored, and default
// ids are resolved first like in other lookups.
BOOL IsValidLocale(LCID locale, DWORD) { return crt::FindLocale(locale) ? TRUE : FALSE; }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int dataSize) {
  const crt::LocaleData* found = crt::FindLocale(locale);
  if (!found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // LOCALE_NOUSEROVERRIDE is dropped without effect, because the table is the only source of
  // values.
  const LCTYPE field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  DWORD number = 0;
  // Numeric fields are tried first, as they can be returned in two forms. For 1031 and
  // LOCALE_ILANGUAGE the text form writes "0407" and returns 5, while the number form writes the
  // raw value and returns 2.
  if (crt::NumberField(*found, field, number)) {
    return asNumber ? crt::CopyOutNumber(number, data, dataSize)
                    : crt::CopyOutWithTerminator(crt::NumberText(field, number), data, dataSize);
  }
  // A text field asked for as a number is treated like an unknown field and fails with
  // ERROR_INVALID_FLAGS.
  const std::u16string* text = asNumber ? nullptr : crt::TextField(*found, field);
  if (!text) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  return crt::CopyOutWithTerminator(*text, data, dataSize);
}
