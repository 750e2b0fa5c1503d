#pragma once

#include <optional>

#include "Region.h"
#include "crt/WinTypes.h"

namespace gdi {

// The region SetWindowRgn gave the window, in window coordinates; none when it has none.
std::optional<Region> WindowRegion(HWND window);

}  // namespace gdi
