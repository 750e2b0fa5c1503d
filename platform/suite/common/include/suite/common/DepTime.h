#pragma once

// kdwCmnOS's time calls, on the project clock. Each answers ERROR_SUCCESS or ERROR_INVALID_PARAMETER.

#include "crt/Clock.h"
#include "crt/WinTypes.h"

DWORD dep_timeGetSystemTime(FILETIME* now);
DWORD dep_timeFileToSystem(const FILETIME* fileTime, SYSTEMTIME* systemTime);
DWORD dep_timeSystemToFile(const SYSTEMTIME* systemTime, FILETIME* fileTime);
