#pragma once

// Shortens the text in place by every trailing character that belongs to `characters`.

#include <string>
#include <string_view>

void TrimRight(std::u16string& text, std::u16string_view characters);
