#pragma once

// How the chest store's steps fail: by throwing a system or library error code as a DWORD (the index list
// throws its own exceptions), which each operation turns into one line of the suite's debug log and a code.

#include "crt/WinTypes.h"

// Which failures an operation answers with their own code; the others give 42003.
enum class ChestCodes { Passed, Hidden };

inline constexpr DWORD kChestUnexpectedFailure = 42003;
inline constexpr DWORD kChestBrokenIndex = 13;

[[noreturn]] void chestThrow(DWORD code);
// Throws the last error.
[[noreturn]] void chestThrowLastError();

// Called inside a catch block: logs the failure being handled under the operation's log name and answers its code.
DWORD chestReportFailure(const char* operation, ChestCodes codes);
