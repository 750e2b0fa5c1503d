#pragma once

// What the lists with a text format of their own share: their entries split from the stored text.

#include <string>
#include <string_view>
#include <vector>

// The entries between ";", empty ones dropped; with a quote character a quoted entry may hold ";".
std::vector<std::u16string> SplitEntries(std::u16string_view text, char16_t quote = 0);
