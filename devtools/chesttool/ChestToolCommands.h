#pragma once

// The tool's commands on the chest store this process opened. Each runs as one chest operation (under the
// lock, the index loaded for it) and answers its code; what it reports goes to standard output.

#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"

namespace chesttool {

using Values = std::vector<std::pair<std::u16string, std::u16string>>;

// Prints each entry as its number, then one "\t<name>=<value>" line per value.
DWORD ListEntries();
// Prints the new entry's number.
DWORD AddEntry(const std::u16string& file, const Values& values);
DWORD ExtractEntry(DWORD number, const std::u16string& target);
DWORD DeleteEntries(const std::vector<DWORD>& numbers);
// Adds the entries of a JSON list: [{"content": "<text>", "values": [["<name>", "<value>"], ...]}, ...], each
// content through a temporary file in the prefix.
DWORD SeedEntries(const std::string& json);

}  // namespace chesttool
