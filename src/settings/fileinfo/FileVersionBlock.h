#pragma once

// The one reader of a module file's version resource: the block the version queries (VerQueryValueW) walk.

#include <vector>

#include "crt/WinTypes.h"

// 0 with the whole resource in `block`; ERROR_NOT_ENOUGH_MEMORY (8) when no block can be had; the system's
// error when the file has no version resource or it cannot be read.
DWORD ReadFileVersionBlock(LPCWSTR path, std::vector<BYTE>& block);
