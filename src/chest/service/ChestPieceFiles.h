#pragma once

// Files read and written in pieces by the chest's handlers; every step throws its failure (ChestFailure.h).

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

// Up to `size` bytes of the existing file from `offset` into `buffer`: the bytes read.
DWORD chestReadPiece(const std::u16string& path, uint64_t offset, BYTE* buffer, DWORD size);
// Creates the file anew (replacing any), not shared, with the bytes.
void chestWriteWholeFile(const std::u16string& path, const BYTE* data, DWORD length);
// Adds the bytes at the end of the existing file, not shared.
void chestAppendPiece(const std::u16string& path, const BYTE* data, DWORD length);
