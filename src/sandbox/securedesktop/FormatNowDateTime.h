#pragma once

// The current local time or date, or both, as the user's locale writes them, for the clocks on the pages.

#include <string>

#include "crt/WinTypes.h"

// The parts: bit 1 the time (without seconds), bit 2 the short date. With both, bit 4 puts the time first and bit 8
// the date first (either implies both parts); between them bit 0x10 a blank, else bit 0x20 a line break.
inline constexpr DWORD kFormatTime = 0x01;
inline constexpr DWORD kFormatDate = 0x02;
inline constexpr DWORD kFormatTimeFirst = 0x04;
inline constexpr DWORD kFormatDateFirst = 0x08;
inline constexpr DWORD kFormatBlankBetween = 0x10;
inline constexpr DWORD kFormatLineBetween = 0x20;

// The time without seconds.
inline constexpr DWORD kFormatNowTime = 0x11;
// The short date.
inline constexpr DWORD kFormatNowShortDate = 0x12;
// The short date, a blank and the time without seconds.
inline constexpr DWORD kFormatNowDateAndTime = 0x18;

// True with the text; false, with the text empty, when the flags ask for nothing or the locale cannot write it.
bool FormatNowDateTime(DWORD flags, std::u16string& text);
