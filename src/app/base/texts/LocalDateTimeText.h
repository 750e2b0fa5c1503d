#pragma once

// A moment as the user reads it: the local short date and time in the user's formats.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

// Room for each of FormatLocalDateTime's two texts, the terminating zero included.
inline constexpr int kDateTimePartSize = 128;

// `time` in seconds since 1970, as the local short date and the local time, each into a buffer of
// kDateTimePartSize characters: 0, or ERROR_NOT_ENOUGH_MEMORY (8) when the time cannot be made local or a format
// fails.
DWORD FormatLocalDateTime(int64_t time, char16_t* date, char16_t* clock);

// `time` in seconds since 1970. The date, one blank and the time: 0, or ERROR_NOT_ENOUGH_MEMORY (8) with
// `text` unchanged when the time cannot be made local or a format fails.
DWORD JoinTwoStringsWithSpace(std::u16string& text, int64_t time);
