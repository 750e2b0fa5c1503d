#pragma once

// Rows of a table made from its "tr[template]" row, for dialogs that show a list of texts in columns.

#include <string>
#include <vector>

#include "hlengine/EngineTypes.h"

// One row per group of as many texts as the template has cells; a shorter last group fills its first cells.
void FillTemplateTable(HELEMENT table, const std::vector<std::u16string>& texts);
