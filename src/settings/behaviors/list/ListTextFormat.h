#pragma once

// How a property list writes its text: the delimiters between values and rows, and whether values are quoted.

#include "hlengine/EngineTypes.h"

struct ListTextFormat {
  char16_t cellDelimiter = u':';
  char16_t rowDelimiter = u';';
  bool quote = false;
};

// From the list element's "td_delimiter" and "tr_delimiter" ("newline" for a line feed) and the table's
// "save_with_quotation_marks".
ListTextFormat ReadListTextFormat(HELEMENT list, HELEMENT table);
