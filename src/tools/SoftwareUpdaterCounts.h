#pragma once

// The software updater's two process-wide counts, kept from its last check for the statistics. Any thread may
// read or write them.

#include "crt/WinTypes.h"

DWORD GetProgramsToUpdate();
void SetProgramsToUpdate(DWORD count);
DWORD GetProgramsOutdated();
void SetProgramsOutdated(DWORD count);
