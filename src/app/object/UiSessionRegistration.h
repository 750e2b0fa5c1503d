#pragma once

// The engine serves the user-interface process of one window station and desktop; it is told which ones when
// the user interface starts and again when the installed components change.

#include "crt/WinTypes.h"

class IZemroCore;

// Nothing when the names of this process's window station or desktop cannot be read. `commandLine` may be null.
void RegisterUiSession(IZemroCore& core, LPCWSTR commandLine);
