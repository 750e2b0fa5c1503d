#pragma once

// kdhBase's event notifications: a numbered suite event (0x40057 the chest changed ...) set for every process
// of the prefix that listens to it.

#include "crt/WinTypes.h"

// Sets the suite's shared event of that number. ERROR_SUCCESS also when no process listens (there is nobody to
// tell); the flags are not used.
DWORD notEventId(DWORD eventId, DWORD flags);
