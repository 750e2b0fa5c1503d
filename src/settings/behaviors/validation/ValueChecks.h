#pragma once

// The checks pages ask for by name: the application's field checks (a field's "validation" attribute) and the
// form checks of ZmBehav_Validation (a field's "validation_type").

#include <string>
#include <string_view>

// Non-empty and only "0" to "9".
bool IsAllDigits(std::u16string_view text);
// A list of port numbers and port ranges separated by ","; false with the message for the first bad entry.
bool IsPortNumberInRange(std::u16string_view text, std::u16string& message);
// One "@", and a "." after it that is not the last character; nothing is required before the "@".
bool IsEmailAddress(std::u16string_view text);
// Only letters A to Z, digits, "-", ".", "@" and "_".
bool IsEmailAscii(std::u16string_view text);

// The application's field check of `validation` (null or empty: none); names it does not know pass.
bool CheckFieldValue(std::u16string_view text, const char16_t* validation, std::u16string& message);
