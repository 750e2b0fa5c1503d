#pragma once

// One item of a virtual grid: the texts of its cells, in column order, and whether it is checked. The
// scan pages derive their entries from it.

#include <string>
#include <vector>

#include "hlengine/EngineTypes.h"

class CVGridRow {
 public:
  CVGridRow() = default;
  explicit CVGridRow(std::vector<std::u16string> cellTexts) : texts(std::move(cellTexts)) {}
  virtual ~CVGridRow() = default;
  CVGridRow(const CVGridRow&) = delete;
  CVGridRow& operator=(const CVGridRow&) = delete;

  // Writes the texts into the row element's cells and shows the checked flag on it.
  virtual void FillCells(HELEMENT row) const;

  std::vector<std::u16string> texts;
  bool checked = false;
};
