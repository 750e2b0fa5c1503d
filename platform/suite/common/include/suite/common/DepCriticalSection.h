#pragma once

// kdwCmnOS's critical sections: recursive locks behind an opaque handle.

#include "crt/WinTypes.h"

using DEP_CS = void*;

// Null when no memory is left.
DEP_CS dep_csCreate();
// Both answer ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a null handle.
DWORD dep_csWait(DEP_CS section);
DWORD dep_csRelease(DEP_CS section);
void dep_csDelete(DEP_CS section);
