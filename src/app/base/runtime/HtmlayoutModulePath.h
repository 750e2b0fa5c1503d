#pragma once

#include "crt/WinTypes.h"

// The full path of "HTMLayout.dll" beside the program, kept in a process-wide buffer of 260 characters
// filled before the application object uses it.
LPCWSTR InitHtmlayoutModulePath();
