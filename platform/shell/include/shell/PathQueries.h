#pragma once

// The shell's lightweight path queries (shlwapi) over the machine prefix.

#include "crt/WinTypes.h"

// FILE_ATTRIBUTE_DIRECTORY for an existing folder, else FALSE (a file, a missing path or null).
BOOL PathIsDirectoryW(LPCWSTR path);
