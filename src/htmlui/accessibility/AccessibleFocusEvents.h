#pragma once

// Tells accessibility clients which item of a menu or list box has become the active one, as the page's
// menu-item and selection events report it.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

namespace htmlui {

// A list (a drop-down, popup or select) names its current option; a menu item or option names itself.
// Nothing for other elements. `window` carries the HTML.
void AnnounceActiveItem(HWND window, HELEMENT target);

}  // namespace htmlui
