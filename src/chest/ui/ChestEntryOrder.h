#pragma once

// The one order of the chest list's columns, for the header's sort and for the table every fill shows: texts
// alphabetically, times oldest first; descending is the exact reverse, and equal values keep their places.

#include <vector>

#include "chest/ui/ChestEntryInfo.h"

// Columns 0 OrigFileName, 1 OrigFolder, 2 FileTime, 3 TransferTime, 4 Virus, 5 Comment, 6 SubmitTime; any other
// number orders by OrigFileName.
inline constexpr int kChestNoSortColumn = -1;

// Below, at or above 0 as `first` sorts before, with or after `second` ascending. With `caseIncluded` texts
// equal but for letter case are told apart as the user's locale does, small letters first.
int CompareChestEntries(const ChestEntryInfo& first, const ChestEntryInfo& second, int column, bool caseIncluded);

// Orders the table as a refill shows it.
void OrderChestEntries(std::vector<ChestEntryInfo>& table, int column, bool descending);
