#pragma once

// The home platform's virtual key of an X key: named keys by their keysym, letters and digits by the
// keysym of the key's first level, and for a layout without Latin letters by the key's place on the
// keyboard, as at home the same key keeps its virtual key whatever the layout types.

#include <xkbcommon/xkbcommon.h>

#include "crt/WinTypes.h"

namespace x11 {

// 0 for a key the home platform has no virtual key for.
WORD VirtualKeyOf(xkb_keysym_t firstLevelKeysym, xkb_keycode_t keycode);

}  // namespace x11
