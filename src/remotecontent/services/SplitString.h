#pragma once

// Cuts the text at every character of `delimiters`; the piece after the last delimiter is included. Empty
// pieces are returned only when `keepEmpty` is set.

#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string> SplitString(std::u16string_view text, std::u16string_view delimiters, bool keepEmpty);
