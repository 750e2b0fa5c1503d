#pragma once

// The file-system shield's exclusions as the chest's restore adds to them: the restored files' paths go into
// "zemrocfg://exclusions/Global/ExcludeFiles" and the shield is told to take the setting up again.

#include <string>
#include <vector>

// Appends each path that the text does not hold yet as "\"<path>\"", the entries separated by ";". An empty path
// and one that could break the list (a double quote, ";", CR or LF) are left out, the latter logged.
std::u16string AppendChestExclusions(const std::u16string& text, const std::vector<std::u16string>& paths);

// Writes the new paths into the setting (a setting that cannot be read counts as empty), then has the engine's
// file-system shield reload its settings.
void AddChestExclusions(const std::vector<std::u16string>& paths);
