/*
 * Copies an item's texts and checked flag onto its row element.
 */
#include "behaviors/CVGridRow.h"

#include "behaviors/GridElementHelpers.h"
#include "hlengine/DomElement.h"

void CVGridRow::FillCells(HELEMENT row) const {
  htmlayout::dom::element element(row);
  if (!element.is_valid()) {
    return;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    // Texts beyond the row's last cell are skipped.
    if (htmlayout::dom::element cell = element.child(static_cast<UINT>(i)); cell.is_valid()) {
      cell.set_text(texts[i].c_str(), texts[i].size());
    }
  }
  SwitchState(element, STATE_CHECKED, checked, true);
}
