#pragma once

// The tray menu as it is at the moment it opens: how many shields are off, whether the internet is locked,
// silent mode, whether an update may start, whether there is a popup to show again, the safe-browsing desktop
// and the exit item. The positions are the menu resource's: the shields submenu at 1, the updates at 5.

#include "crt/WinTypes.h"

class TrayCommandSink;

namespace notify {

// `menu` is the first submenu of the tray menu resource.
void AdjustTrayMenu(HMENU menu, TrayCommandSink& sink);

}  // namespace notify
