/*
 * Adds a "red" marker to the base row's cells.
 */
#include "scan/results/CScanLogEntry.h"

#include "hlengine/DomElement.h"

void CScanLogEntry::FillCells(HELEMENT row) const {
  CVGridRow::FillCells(row);
  htmlayout::dom::element element(row);
  if (!element.is_valid()) {
    return;
  }
  if (infectedCount != 0) {
    element.set_attribute("red", u"");
  } else {
    // Clears a marker left from an earlier fill of the same element.
    element.remove_attribute("red");
  }
}
