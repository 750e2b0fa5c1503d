#pragma once

// Locales as the home platform names them: a language id (1033) with its ISO names, separators, grouping,
// date and time pictures and ANSI code page, from a table of the suite's languages; the user's default is
// settable for tests.

#include <string>

#include "crt/WinTypes.h"

using LCID = DWORD;
using LANGID = WORD;
using LCTYPE = DWORD;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;

inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
inline constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
inline constexpr LCTYPE LOCALE_ILZERO = 0x0012;
inline constexpr LCTYPE LOCALE_SDATE = 0x001D;
inline constexpr LCTYPE LOCALE_STIME = 0x001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_S1159 = 0x0028;
inline constexpr LCTYPE LOCALE_S2359 = 0x0029;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;

constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(LANGID language) { return static_cast<WORD>(language & 0x3FF); }
constexpr WORD SUBLANGID(LANGID language) { return static_cast<WORD>(language >> 10); }
constexpr LANGID LANGIDFROMLCID(LCID locale) { return static_cast<LANGID>(locale & 0xFFFF); }
constexpr LCID MAKELCID(LANGID language, WORD sort) { return (static_cast<DWORD>(sort) << 16) | language; }

namespace crt {

// What the formatting calls need of one locale.
struct LocaleData {
  LCID id = 0;
  std::u16string languageName;  // ISO 639
  std::u16string countryName;   // ISO 3166; empty for a language-only locale
  std::u16string decimalSeparator;
  std::u16string thousandSeparator;
  std::u16string grouping;  // "3;0", "3;2;0"
  DWORD fractionDigits = 2;
  DWORD leadingZero = 1;
  DWORD negativeOrder = 1;
  std::u16string dateSeparator;
  std::u16string timeSeparator;
  std::u16string shortDate;
  std::u16string timeFormat;
  std::u16string amDesignator;
  std::u16string pmDesignator;
  UINT ansiCodePage = 1252;
};

// The locale a locale id names (user and system defaults resolved), or null when the table has none.
const LocaleData* FindLocale(LCID locale);

// The user's (and system's) default locale, 1033 unless a ScopedUserLocale says otherwise.
LCID UserDefaultLocale();

class ScopedUserLocale {
 public:
  explicit ScopedUserLocale(LCID locale);
  ~ScopedUserLocale();
  ScopedUserLocale(const ScopedUserLocale&) = delete;
  ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

 private:
  LCID previous_;
};

// Copies `text` and its terminator into a caller's buffer by the home rules: a size of 0 asks for the
// size; a buffer too small fails with 122. Answers the units written (or needed) with the terminator, or 0.
[[nodiscard]] int CopyOutWithTerminator(std::u16string_view text, LPWSTR buffer, int bufferSize);

}  // namespace crt

LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetUserDefaultUILanguage();
LCID GetSystemDefaultLCID();
LANGID GetSystemDefaultLangID();
LCID GetThreadLocale();
BOOL IsValidLocale(LCID locale, DWORD flags);
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int dataSize);
