#pragma once

// The current local time or date as the user's locale writes it, for clocks on the pages.

#include <string>

#include "crt/WinTypes.h"

// The time without seconds.
inline constexpr DWORD kFormatNowTime = 0x11;
// The short date.
inline constexpr DWORD kFormatNowShortDate = 0x12;

// True with the text; false, with the text empty, for other flags or when the locale cannot write it.
bool FormatNowDateTime(DWORD flags, std::u16string& text);
