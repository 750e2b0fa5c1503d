/*
 * Fills a table by cloning its template row as often as the texts need, left to right and then
 * down. The template itself stays in place for the next call, and rows added earlier are kept.
 */
#include "settings/behaviors/list/FillTemplateTable.h"

#include "hlengine/DomElement.h"

void FillTemplateTable(HELEMENT table, const std::vector<std::u16string>& texts) {
  htmlayout::dom::element grid(table);
  const htmlayout::dom::element templateRow = grid.is_valid() ? grid.find_first(u"tr[template]") : nullptr;
  const UINT cells = templateRow.is_valid() ? templateRow.children_count() : 0;
  if (cells == 0 || texts.empty()) {
    return;
  }
  for (size_t next = 0; next < texts.size();) {
    // Five texts and two cells make three rows, the last with its second cell as cloned.
    htmlayout::dom::element row = templateRow.clone();
    row.remove_attribute("template");
    row.remove_attribute("hidden");
    grid.append(row);
    for (UINT i = 0; i < cells && next < texts.size(); ++i, ++next) {
      row.child(i).set_text(texts[next].c_str());
    }
  }
  grid.update();
}
