#pragma once

// Appends the text for a hit's page path: the characters that would end or change a query value (blank,
// quotes, "#", "$", "%", "&", "+", ",", "-", ":", ";", "<", "=", ">", "@", "\", "^", "`", "{", "|", "}", "~")
// as "%" and two lower-case hexadecimal digits, every other character as it is, non-ASCII letters included.

#include <string>

void EscapeHitText(const char16_t* text, std::u16string& out);
