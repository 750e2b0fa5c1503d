#pragma once

// Shortens a window title to a width: characters go from its end, and "..." marks a cut.

#include <functional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace sandbox {

// The width of a text in pixels.
using TextWidth = std::function<int(std::u16string_view text)>;

// The title itself when it fits the width less 4 pixels; otherwise the longest start of it with "..." that fits,
// or, when even that cannot fit, the cut that has become shorter than four characters.
std::u16string FitTextWithEllipsis(const TextWidth& measure, int width, std::u16string_view title);
// The same, measured with the device context's font.
std::u16string FitTextWithEllipsis(HDC dc, int width, std::u16string_view title);

}  // namespace sandbox
