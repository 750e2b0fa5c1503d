#pragma once

// Right-to-left languages get their style text with left and right swapped in the box properties.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace htmlui {

// Arabic, Hebrew, Urdu and Farsi.
bool IsRightToLeftLanguage(DWORD languageId);

// Every "padding-left", "padding-right", "margin-left", "margin-right", "border-left" and "border-right"
// replaced by its partner, wherever it begins (no word-boundary test).
std::string MirrorStyleText(std::string_view text);

}  // namespace htmlui
