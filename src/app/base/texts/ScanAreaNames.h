#pragma once

// The names a scan's areas are shown by.

#include <string>

// Appends the display text of each ";"-separated area to `names` (not emptied first), separated by ", ". The
// scan's own area words (exact case) show as the language module's texts; anything else, a folder say, as it is.
void FormatScanAreaNames(const std::u16string& areas, std::u16string& names);
