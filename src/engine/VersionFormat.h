#pragma once

// Version numbers as the product shows them.

#include <string>

#include "crt/WinTypes.h"

// Definitions version: "%06x-%x" of the upper 24 bits and the low 8 bits.
std::u16string FormatVpsVersion(DWORD version);
// Program version: with bit 31 set "major.minor" from bits 16-30 and 0-15; otherwise four numbers, the
// first being the top byte plus 2005.
std::u16string FormatProgramVersion(DWORD version);
