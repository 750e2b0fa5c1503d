#pragma once

// Shortens the text in place by every trailing character that belongs to `characters`.

#include <string>
#include <string_view>

void TrimRight(std::u16string& text, std::u16string_view characters);

// The same with the set given as `setLength` characters, or up to its terminating zero when that is -1;
// answers the text.
std::u16string& TrimRight(std::u16string& text, const char16_t* set, int setLength);
