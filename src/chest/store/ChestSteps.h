#pragma once

// The steps the chest's operations are made of. Each works on the store of this process (the index list must
// be loaded for those that read or change it) and throws its failure (see ChestFailure.h).

#include <cstdint>
#include <functional>

#include "crt/WinTypes.h"

// One value of a new entry: a name and its text.
struct ChestValuePair {
  LPCWSTR name;
  LPCWSTR value;
};

void chestLoadList();
void chestFreeList();
void chestSaveIndex();

// The bytes the data files hold, as counted; 0 when missing or not a number.
uint64_t chestGetSize();
void chestSetSize(uint64_t size);
// Grows the count by an added data file, or shrinks it (never below 0: a count that went wrong starts again
// from the folder at the next opening).
void chestAddToSize(uint64_t bytes);
void chestSubtractFromSize(uint64_t bytes);
void chestSetNewId(DWORD number);
// The next number after an entry's: after FFFFFFFF comes 1.
DWORD chestNextNumber(DWORD number);

// The store limit in bytes; 0 is no limit.
int64_t chestGetMaxSize();
// Throws 112 when adding `bytes` would take the index and the data files past the limit.
void chestTestQuota(uint64_t bytes);

// The first free number at or after `from` up to FFFFFFFF, or 0 when every one of them is taken.
using ChestFreeNumberSearch = std::function<DWORD(DWORD from)>;
// The next free entry number from `NewId` on: numbers that a data file (or anything else in the folder) or an
// index entry holds are taken. Throws 112 when every number is.
DWORD chestAllocId();
DWORD chestAllocId(const ChestFreeNumberSearch& search);

// Whether one of the pairs names "ChestId", which callers never set.
bool chestNamesNumber(const ChestValuePair* pairs, DWORD count);
// Adds an entry with `ChestId` and then the pairs in their order. Throws 87, the index unchanged, when a pair
// names "ChestId": the number is the store's.
void chestAddEntry(DWORD number, const ChestValuePair* pairs, DWORD count);
// Tells every process of the machine that the chest changed (the suite's event 0x40057).
void chestNotifyChange();
