#pragma once

// The program's own fallback form of a moment: local time as "%d.%m.%Y %H:%M:%S", for when the user's formats
// cannot show it.

#include <cstdint>
#include <string>

// `time` in seconds since 1970; `text` becomes empty when the time cannot be made local or formatted.
void FormatDateTime(int64_t time, std::u16string& text);
