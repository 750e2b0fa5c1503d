#pragma once

// Entries together with their data files, as the size count sees them: an addition counts its data file with
// the header, a deletion counts only once the file is gone, an extraction changes nothing.

#include <cstdint>
#include <string>

#include "chest/store/ChestSteps.h"
#include "crt/WinTypes.h"

// Adds the file as a new entry with the pairs and saves the index: the quota test, a free number, the data
// file, the entry, `NewId` after it and the count. Answers the number. When a step after the data file fails,
// the data file is deleted again.
DWORD chestAddFileEntry(LPCWSTR source, const ChestValuePair* pairs, DWORD count);
// Deletes an entry's data file; only a deletion that happened shrinks the count. False, with the failure
// logged, when the file stays.
bool chestDeleteDataFile(DWORD number);
// The file's size; 0 when it cannot be opened.
uint64_t chestFileSizeOrZero(const std::u16string& path);
