#pragma once

// The tray menu's "show last popup": the user asked for it, so the copy shows at once, in silent mode too,
// and as shown again (its remote content whatever its display counter says).

#include "notify/core/ZmPopupManager.h"

namespace notify {

// Nothing when no popup was shown yet.
void ShowLastPopupAgain(ZmPopupManager& manager);

}  // namespace notify
