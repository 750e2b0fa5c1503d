#pragma once

// An unsigned 32-bit number as decimal text.

#include <string>

#include "crt/WinTypes.h"

std::u16string UnsignedToWString(DWORD number);
