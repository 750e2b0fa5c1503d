#pragma once

// Changes that could cut a remote user off are confirmed first, but only in a remote session.

#include "crt/WinTypes.h"

// True outside a remote session; inside one, true only when the user answers "yes".
bool ConfirmInRemoteSession(HWND parent);
