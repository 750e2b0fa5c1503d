#pragma once

// The calling thread's last error, as the home platform keeps it.

#include "crt/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
