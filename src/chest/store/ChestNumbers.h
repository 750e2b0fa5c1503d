#pragma once

// The texts of the chest's numbers: entry numbers as the index and the data files' names hold them, and the
// size count.

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "crt/WinTypes.h"

// As "%X" reads: leading blanks, an optional "0x", hexadecimal digits (the low 32 bits of a longer number).
// Nothing when no digit is there.
std::optional<DWORD> chestParseHex(std::u16string_view text);
// As "%I64u" reads: leading blanks, an optional "+", decimal digits. Nothing when no digit is there.
std::optional<uint64_t> chestParseDecimal(std::u16string_view text);
// The entry number a name of eight hexadecimal digits stands for (in either case); nothing for other names.
std::optional<DWORD> chestDataFileNumber(std::u16string_view name);
// The first number at or after `from` (at least 1) that `taken` does not hold, up to FFFFFFFF; 0 when none.
DWORD chestFirstFreeNumber(const std::set<DWORD>& taken, DWORD from);
