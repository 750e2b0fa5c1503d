#pragma once

// The entry points the engine's UI extensions reach the product through. The table carries no context, so the
// entries find the engine interfaces attached for the whole process; the one poller attaches them when it
// starts and detaches them before the interfaces go.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/UiExtensionRecords.h"

namespace notify {

// Either may be null; a later call replaces both.
void AttachUiExtensionInterfaces(IZemroCore* core, IZemroFirewall* firewall);

// A fresh table with its size and every entry set.
engine::UiExtensionCallbacks BuildUiExtensionCallbacks();

}  // namespace notify
