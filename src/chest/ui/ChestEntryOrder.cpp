/*
 * Compares two chest entries by one column and sorts the table with that comparison. The column
 * number picks the field, and texts and times each have one helper that returns a sign.
 */
#include "chest/ui/ChestEntryOrder.h"

#include <algorithm>
#include <string>

#include "crt/CaseFold.h"

namespace {

int CompareTexts(const std::u16string& first, const std::u16string& second, bool caseIncluded) {
  const int folded = crt::CompareIgnoreAsciiCase(first, second);
  if (folded != 0 || !caseIncluded) {
    return folded;
  }
  // The operands are swapped so that small letters come first: "a" (0x61) against "A" (0x41) gives
  // a negative result.
  return second.compare(first);
}

// Compares instead of subtracting, since a difference of two int32_t values can overflow.
int CompareTimes(int32_t first, int32_t second) { return first < second ? -1 : (first > second ? 1 : 0); }

}  // namespace

int CompareChestEntries(const ChestEntryInfo& first, const ChestEntryInfo& second, int column, bool caseIncluded) {
  switch (column) {
    case 1:
      return CompareTexts(first.OrigFolder, second.OrigFolder, caseIncluded);
    case 2:
      return CompareTimes(first.FileTime, second.FileTime);
    case 3:
      return CompareTimes(first.TransferTime, second.TransferTime);
    case 4:
      return CompareTexts(first.Virus, second.Virus, caseIncluded);
    case 5:
      return CompareTexts(first.Comment, second.Comment, caseIncluded);
    case 6:
      return CompareTimes(first.SubmitTime, second.SubmitTime);
    default:
      return CompareTexts(first.OrigFileName, second.OrigFileName, caseIncluded);
  }
}

// A column of kChestNoSortColumn sorts by OrigFileName here, so a caller that wants the order
// untouched must not call this.
void OrderChestEntries(std::vector<ChestEntryInfo>& table, int column, bool descending) {
  std::stable_sort(table.begin(), table.end(), [column, descending](const auto& first, const auto& second) {
    const int order = CompareChestEntries(first, second, column, false);
    // Descending turns the test around instead of reversing the result, so equal entries keep
    // their order both ways.
    return descending ? order > 0 : order < 0;
  });
}
