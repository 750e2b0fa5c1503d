#pragma once

// The refresh after the engine's language or theme changed: the product state and the engine's language are
// read anew, the interface follows the engine's language setting (going back to its previous language when
// the new one's resources cannot be loaded), and the main window's page is reloaded now when it is shown, else
// when it is next shown.

#include "engine/interfaces/IZemroCore.h"
#include "notify/core/TrayRequestHost.h"

namespace notify {

// Without the engine nothing is read, only the main window is reloaded.
void RefreshTrayLanguage(TrayRequestHost& host, IZemroCore* core);

}  // namespace notify
