/*
 * Splits a stored list text at ";" with the shared quoted splitter, dropping empty entries.
 */
#include "settings/behaviors/list/DataRows.h"

#include "htmlui/elements/StringSplitting.h"

std::vector<std::u16string> SplitEntries(std::u16string_view text, char16_t quote) {
  std::vector<std::u16string> entries;
  SplitStringQuoted(quote, true, u";", text, entries);
  return entries;
}
