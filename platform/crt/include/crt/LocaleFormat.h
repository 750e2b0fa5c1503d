#pragma once

// Numbers, dates and times written by a locale's pictures, as the home platform's formatting calls do.

#include "crt/Locale.h"

struct NUMBERFMTW {
  UINT NumDigits = 0;
  UINT LeadingZero = 0;
  UINT Grouping = 0;  // 3 for "3;0", 32 for "3;2;0", 30 for "3" (groups stop after the first)
  LPWSTR lpDecimalSep = nullptr;
  LPWSTR lpThousandSep = nullptr;
  UINT NegativeOrder = 0;
};

inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// `value`: an optional '-', digits, and an optional '.' with more digits. A null `format` takes the locale's.
int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out, int outSize);
// A null `date` or `time` formats the local time now; a null `format` takes the locale's picture.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int outSize);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int outSize);
