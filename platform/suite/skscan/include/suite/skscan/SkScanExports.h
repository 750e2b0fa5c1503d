#pragma once

// The entry points of the suite's display-device library ("kdwSKScan.dll") the program looks up by name: the
// recycle bin's information and its emptying, and the record of calls the stand-in keeps for tests.

#include <cstdint>

#include "crt/WinTypes.h"

extern "C" {

// Both take the two values the engine passed on; emptying takes them as a block of two.
using SkRecycleBinInfo = DWORD (*)(DWORD value1, DWORD value2);
using SkRecycleBinEmpty = DWORD (*)(const DWORD* values);
// The record of calls, one line each, UTF-8, terminated; answers the size it needs with the terminator, writing
// only when `size` holds it.
using SkJournal = uint32_t (*)(char* buffer, uint32_t size);

}  // extern "C"

namespace skscan {

inline constexpr const char* kRecycleBinInfoExport = "sk_recycleBinInfo";
inline constexpr const char* kRecycleBinEmptyExport = "sk_recycleBinEmpty";
inline constexpr const char* kJournalExport = "sk_journal";

}  // namespace skscan
