#pragma once

// The file version a module file's version resource states.

#include "crt/WinTypes.h"

// 0 with the version's two words; ERROR_NOT_ENOUGH_MEMORY (8) when no block for the resource can be had or it
// has no fixed information; the system's error when the resource cannot be read.
DWORD GetFileVersion(LPCWSTR path, DWORD& mostSignificant, DWORD& leastSignificant);
