#include "settings/behaviors/list/DataRows.h"

#include "htmlui/elements/StringSplitting.h"

std::vector<std::u16string> SplitEntries(std::u16string_view text, char16_t quote) {
  std::vector<std::u16string> entries;
  SplitStringQuoted(quote, true, u";", text, entries);
  return entries;
}

void RemoveDataRows(const htmlayout::dom::element& table) {
  const htmlayout::dom::element templateRow = table.is_valid() ? table.find_first(u"tr[template]") : table;
  if (!templateRow.is_valid()) {
    return;
  }
  while (table.children_count() > templateRow.index() + 1) {
    table.child(table.children_count() - 1).destroy();
  }
}
