#pragma once

// The chest window's copy of one chest entry, filled value by value as the chest lists them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

enum ChestCategory : int { kChestCategorySystem = 0, kChestCategoryVir = 1, kChestCategoryUser = 2 };

struct ChestEntryInfo {
  std::u16string OrigFileName;
  std::u16string OrigFolder;
  std::u16string Virus;
  std::u16string Comment;
  int32_t TransferTime = 0;
  int32_t SubmitTime = 0;
  int32_t FileTime = 0;
  uint32_t FileSize = 0;
  DWORD ChestId = static_cast<DWORD>(-1);
  int Category = kChestCategoryVir;
  int Restore = 1;
  std::vector<std::u16string> ExtraNames;
  std::vector<std::u16string> ExtraValues;
};

// Names compare exactly; a name the window does not know is kept in the extra lists, in the order read.
void StoreChestValue(ChestEntryInfo& entry, std::u16string_view name, std::u16string_view value);

// Seconds since 1970 as the user reads a moment (short date, a blank, time); when the user's formats fail, the
// local time in a fixed form; empty when the time has no local form at all.
std::u16string ChestTimeText(int32_t time);
// The list's cell for a time: empty for 0 (unknown) and for negative times.
std::u16string ChestTimeCell(int32_t time);

// Where the entry's file came from: OrigFolder, a backslash unless the folder is empty or ends with one, and
// OrigFileName.
std::u16string ChestEntryFullPath(const ChestEntryInfo& entry);
// Whether a path may stand in a ";"-separated list or a quoted argument: no double quote, ";", CR or LF.
bool IsChestListablePath(std::u16string_view path);
// The name of the entry's copy in a scan folder: its ChestId in decimal and the extension of OrigFileName (from its
// last dot, when that is not the first character); an extension holding a separator or ":" is left off.
std::u16string ChestScanCopyName(const ChestEntryInfo& entry);
// The copy's path in `folder`.
std::u16string ChestScanCopyTarget(const std::u16string& folder, const ChestEntryInfo& entry);
