#pragma once

// The chest service's handlers that act on existing entries, found by the number their "ChestId" holds.
// `caller` is null for in-process callers.

#include "chest/service/ChestCallerContext.h"
#include "crt/WinTypes.h"

// Deletes the entries of the numbers and their data files; numbers without an entry are passed over.
DWORD s_DelFile(const DWORD* numbers, DWORD count);
// Sets one value of the entry, keeping the others: 2 without such an entry, 87 for "ChestId" itself.
DWORD s_SetValue(ChestCallerContext* caller, DWORD number, LPCWSTR name, LPCWSTR value);
// Writes the entry's content back to its original place; the entry stays. 2 without such an entry, 3 when its
// "Restore" is "no", 87 when its original place is not a file name in an absolute folder. In hosted use only a
// local caller may have a file written (5).
DWORD s_RestoreFile(ChestCallerContext* caller, DWORD number);
