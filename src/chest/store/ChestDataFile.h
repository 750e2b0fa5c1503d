#pragma once

// The chest's data files: the eight bytes "-chest- " and then the file's content scrambled block by block
// (cyphSimpleCode on each 65,536 bytes by itself). A data file without that header is of the older kind: the
// whole file is the content with every byte inverted; such files are read, never written.

#include <array>
#include <cstdint>

#include "crt/WinTypes.h"

inline constexpr std::array<uint8_t, 8> kChestDataFileHeader = {'-', 'c', 'h', 'e', 's', 't', '-', ' '};
inline constexpr DWORD kChestBlockSize = 65536;
// Sizes of entries are 32-bit: a data file must not pass 4 GiB - 1 bytes.
inline constexpr uint64_t kChestLargestContent = 0xFFFFFFFFull - kChestDataFileHeader.size();

// Writes the data file of the entry from a plain file, replacing any of that name. A file too large for an entry
// fails with 223 before anything is written; a data file begun by a write that then fails is deleted again.
void chestWriteDataFile(DWORD number, LPCWSTR source);
// Writes the plain content of the entry's data file to `target` (its folder made when missing). The target is
// replaced only by the whole content: a failed extraction leaves it as it was, or absent.
void chestExtractDataFile(DWORD number, LPCWSTR target);
