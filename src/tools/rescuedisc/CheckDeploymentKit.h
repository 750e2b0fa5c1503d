#pragma once

// Whether a Windows deployment kit with the preinstallation environment is installed, from the registry alone:
// the newer kit ("Windows Kits", whose folders it then also publishes to this process's environment as WinPERoot
// and OSCDImgRoot) or the older one ("ComponentStudio" 6.0 or 6.1 with its servicing tools).

#include "crt/WinTypes.h"

// 0 when a kit is installed; otherwise the kind of toolkit the engine has to fetch: 5 from Windows 6 (Vista) on,
// 1 before it.
DWORD CheckDeploymentKit();
