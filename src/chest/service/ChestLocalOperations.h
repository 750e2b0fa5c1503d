#pragma once

// The chest operations that callers working on the store of their own process (local mode) make directly.

#include <array>

#include "chest/ChestList.h"
#include "chest/store/ChestSteps.h"
#include "crt/WinTypes.h"

inline constexpr size_t kChestEntryValueCount = 7;

// Adds the file as a new entry with the values and answers its number in `*number`. A file of 4 GiB - 8 bytes or
// more is refused with 223 before anything is written; a data file whose entry then fails is deleted again.
DWORD chestAddFileLoc(DWORD* number, LPCWSTR path, const std::array<ChestValuePair, kChestEntryValueCount>& pairs);
// A list over a copy of the index, taken under the lock.
DWORD chestOpenListLoc(ChestList** list);
// Writes the entry's content to `target`; a failed extraction leaves no target.
DWORD chestGetFileLoc(DWORD number, LPCWSTR target);
